// Answers the window's dialogs in tests: the open-file dialog gives the
// prepared answers in turn, message boxes are recorded and answered with the
// prepared answers in turn, then with OK.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/utf8_text.h"
#include "ui/winui/user_dialogs.h"

struct ShownMessage {
  std::wstring text, caption;
  UINT style;
};

class DialogsDouble : public winui::UserDialogs {
 public:
  std::deque<std::optional<std::vector<std::wstring>>> choices;  // an empty deque throws
  std::vector<std::wstring> filters;
  std::vector<ShownMessage> messages;
  // Also writes each message to stderr: what a process that ends after
  // showing it (a death test) leaves to check.
  bool echoToStderr = false;
  std::deque<std::optional<std::wstring>> fileChoices;  // ChooseFile's answers; an empty deque throws
  std::vector<std::wstring> fileTitles;
  std::deque<int> answers;  // ShowMessage's answers; IDOK when empty
  // Runs while each message box is up, as what happens before the user
  // answers it (another program's message arriving, say).
  std::function<void()> whileShown;

  std::optional<std::vector<std::wstring>> ChooseFiles(HWND, std::wstring_view filter) override {
    filters.emplace_back(filter);
    if (choices.empty()) throw std::runtime_error("The file list could not be read");
    auto answer = choices.front();
    choices.pop_front();
    return answer;
  }

  std::optional<std::wstring> ChooseFile(HWND, std::wstring_view filter, std::wstring_view title) override {
    filters.emplace_back(filter);
    fileTitles.emplace_back(title);
    if (fileChoices.empty()) throw std::runtime_error("No file choice prepared");
    auto answer = fileChoices.front();
    fileChoices.pop_front();
    return answer;
  }

  int ShowMessage(HWND, std::wstring_view text, std::wstring_view caption, UINT style) override {
    messages.push_back({std::wstring(text), std::wstring(caption), style});
    if (echoToStderr) {
      // UTF-8, for a death test's pattern: the process may end right after.
      const std::string bytes =
          Utf8(L"message box, style " + std::to_wstring(style) + L": " + std::wstring(text) + L"\n");
      std::fwrite(bytes.data(), 1, bytes.size(), stderr);
      std::fflush(stderr);
    }
    if (whileShown) whileShown();
    if (answers.empty()) return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

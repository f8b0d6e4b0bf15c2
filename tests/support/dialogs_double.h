// Answers the window's dialogs in tests: the open-file dialog gives the
// prepared answers in turn, message boxes are recorded and answered with OK.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

  std::optional<std::vector<std::wstring>> ChooseFiles(HWND, std::wstring_view filter) override {
    filters.emplace_back(filter);
    if (choices.empty()) throw std::runtime_error("The file list could not be read");
    auto answer = choices.front();
    choices.pop_front();
    return answer;
  }

  int ShowMessage(HWND, std::wstring_view text, std::wstring_view caption, UINT style) override {
    messages.push_back({std::wstring(text), std::wstring(caption), style});
    return IDOK;
  }
};

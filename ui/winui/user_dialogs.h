// The program's modal dialogs behind one interface, so that tests can answer
// them without a person (the window under test gets a double).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winui {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The open-file dialog with several files at once. `filter` is in the
  // Windows form ("Description\0Pattern\0"). Answers the chosen files' full
  // paths in the dialog's order, or nothing when the user cancelled.
  virtual std::optional<std::vector<std::wstring>> ChooseFiles(HWND owner, std::wstring_view filter) = 0;

  // The open-file dialog for one existing file, captioned `title`. Answers
  // the chosen file's full path, or nothing when the user cancelled.
  virtual std::optional<std::wstring> ChooseFile(HWND owner, std::wstring_view filter, std::wstring_view title) = 0;

  // A modal message box (MessageBoxW styles); answers the button pressed.
  virtual int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style) = 0;
};

// The real dialogs: GetOpenFileNameW and MessageBoxW.
class Win32UserDialogs : public UserDialogs {
 public:
  std::optional<std::vector<std::wstring>> ChooseFiles(HWND owner, std::wstring_view filter) override;
  std::optional<std::wstring> ChooseFile(HWND owner, std::wstring_view filter, std::wstring_view title) override;
  int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style) override;
};

}  // namespace winui

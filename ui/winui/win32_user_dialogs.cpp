/*
 * Wraps the Windows common file dialogs and the message box. Both choosers copy the filter and
 * hand the dialog a zeroed buffer to write into, and these strings have to stay alive until the
 * blocking call returns. A choice comes back as paths and a cancelled dialog as nullopt, while a
 * multiple choice too long for its buffer is thrown as an error.
 */
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <stdexcept>

#include "ui/winui/open_file_names.h"
#include "ui/winui/user_dialogs.h"

namespace winui {
namespace {

// Room for thousands of long paths; the dialog cannot grow it afterwards
// without showing itself again.
constexpr DWORD kNameBufferChars = 1u << 20;

}  // namespace

std::optional<std::vector<std::wstring>> Win32UserDialogs::ChooseFiles(HWND owner, std::wstring_view filter) {
  // An OPENFILENAME filter has NULs between its parts, so the view is copied by its length, not as
  // a C string.
  std::wstring filterText(filter);
  filterText.push_back(L'\0');  // the list ends with an empty string
  std::wstring names(kNameBufferChars, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = kNameBufferChars;
  // No OFN_FILEMUSTEXIST: names of files that do not exist may be typed.
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;

  // Several files come back as the folder, then the names, each ended by a NUL; a raw pointer is
  // passed because the list goes on past the first NUL.
  if (GetOpenFileNameW(&dialog)) return SplitOpenFileNames(names.c_str());
  if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
    throw std::runtime_error("Too many files were chosen at once; choose them in smaller groups");
  }
  return std::nullopt;
}

std::optional<std::wstring> Win32UserDialogs::ChooseFile(HWND owner, std::wstring_view filter,
                                                         std::wstring_view title) {
  std::wstring filterText(filter);
  filterText.push_back(L'\0');
  const std::wstring caption(title);
  std::wstring name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                 OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  // Cuts the 32768-character buffer at its first NUL; returning `name` itself would keep the
  // padding.
  return std::wstring(name.c_str());
}

int Win32UserDialogs::ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style) {
  // The views need not end in a NUL, so they are copied; the temporaries live until MessageBoxW
  // returns.
  return MessageBoxW(owner, std::wstring(text).c_str(), std::wstring(caption).c_str(), style);
}

}  // namespace winui

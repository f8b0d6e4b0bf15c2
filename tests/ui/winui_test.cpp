// The window layer's rules that need no window: the application title, the
// error display's text, and the names the open-file dialog returns.
#include <gtest/gtest.h>

#include "ui/winui/application_title.h"
#include "ui/winui/error_display.h"
#include "ui/winui/open_file_names.h"

namespace {

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase) {
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } cases[] = {
      {L"C:\\Tools\\MYCONV.EXE", L"Myconv"},
      {L"Z:\\build\\bin\\Vantorel.exe", L"Vantorel"},
      {L"C:\\dir.with.dots\\vantorel.cli.exe", L"vantorel"},  // the folder's dots do not count
      {L"C:\\x\\ÉTÉ.EXE", L"Été"},
      {L"noextension", L"noextension"},
      {L"c:\\a\\lower.exe", L"lower"},  // the first character keeps its case
      {L"C:\\a\\.hidden", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(winui::ApplicationTitleFromPath(c.path), c.title) << c.path;
}

TEST(ErrorDisplayText, AddsAFullStopAfterACharacterAboveIt) {
  const struct {
    const wchar_t* error;
    const wchar_t* shown;
  } cases[] = {
      {L"Access denied", L"Access denied."},
      {L"Disk full.", L"Disk full."},
      {L"Really?", L"Really?."},  // "?" lies above "."
      {L"Stop!", L"Stop!"},       // "!" lies below "."
      {L"error 5)", L"error 5)"},
      {L"Code -", L"Code -"},
      {L"Zugriff verweigert/", L"Zugriff verweigert/."},
      {L"Accès refusé", L"Accès refusé."},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(winui::ErrorDisplayText(c.error), c.shown) << c.error;
}

TEST(OpenFileNames, GivesFullPathsInTheDialogsOrder) {
  const struct {
    std::wstring buffer;  // as the dialog writes it, ended by two NULs
    std::vector<std::wstring> paths;
  } cases[] = {
      {std::wstring(L"C:\\maps\\one.cpr\0\0", 17), {L"C:\\maps\\one.cpr"}},
      {std::wstring(L"C:\\maps\0b.cpr\0a.cpr\0b.cpr\0\0", 27),
       {L"C:\\maps\\b.cpr", L"C:\\maps\\a.cpr", L"C:\\maps\\b.cpr"}},
      {std::wstring(L"C:\\\0a.cpr\0b.cpr\0\0", 17), {L"C:\\a.cpr", L"C:\\b.cpr"}},
      {std::wstring(L"C:\\maps\0D:\\other\\x.cpr\0y.cpr\0\0", 30), {L"D:\\other\\x.cpr", L"C:\\maps\\y.cpr"}},
      {std::wstring(L"\0\0", 2), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(winui::SplitOpenFileNames(c.buffer.c_str()), c.paths);
}

}  // namespace

// The window layer's rules that need no window: the application title, the
// error display's text, the names the open-file dialog returns and those of
// a dropped-files block.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "ui/winui/application_title.h"
#include "ui/winui/dropped_files.h"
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

// A DROPFILES header at offset 0 whose names start at `namesAt`, then `names`
// (bytes as given).
std::string DropBlock(std::uint32_t namesAt, bool wide, const std::string& names) {
  DROPFILES header{};
  header.pFiles = namesAt;
  header.fWide = wide;
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.resize(std::max<std::size_t>(block.size(), namesAt), '\0');
  return block + names;
}

std::string Utf16Bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Any program can post WM_DROPFILES: the block is read within its size and
// only as such a list.
TEST(DroppedFileNames, AreReadWithinTheBlockOrNotAtAll) {
  using Names = std::optional<std::vector<std::wstring>>;
  const std::string twoNames = Utf16Bytes(std::wstring(L"C:\\a.cpr\0D:\\b c\\\0\0", 18));
  const struct {
    const char* what;
    std::string block;
    Names names;
  } cases[] = {
      {"two wide names", DropBlock(sizeof(DROPFILES), true, twoNames), Names({{L"C:\\a.cpr", L"D:\\b c\\"}})},
      {"names after a gap", DropBlock(sizeof(DROPFILES) + 8, true, twoNames), Names({{L"C:\\a.cpr", L"D:\\b c\\"}})},
      {"8-bit names", DropBlock(sizeof(DROPFILES), false, std::string("C:\\x.cpr\0\0", 10)), Names({{L"C:\\x.cpr"}})},
      {"no names", DropBlock(sizeof(DROPFILES), true, Utf16Bytes(std::wstring(1, L'\0'))),
       Names(std::vector<std::wstring>{})},
      {"a list without its end", DropBlock(sizeof(DROPFILES), true, Utf16Bytes(L"C:\\a.cpr")), std::nullopt},
      {"a list cut after a name", DropBlock(sizeof(DROPFILES), true, Utf16Bytes(std::wstring(L"C:\\a\0", 5))),
       std::nullopt},
      {"names beyond the block", DropBlock(4096, true, ""), std::nullopt},
      {"names inside the header", DropBlock(4, true, twoNames), std::nullopt},
      {"shorter than a header", std::string(sizeof(DROPFILES) - 1, '\0'), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(winui::DroppedFileNames(c.block.data(), c.block.size()), c.names) << c.what;
  }
  EXPECT_EQ(winui::DroppedFileNames(nullptr, 100), std::nullopt);
}

}  // namespace

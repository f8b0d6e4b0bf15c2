// Projects whose paths (and so their outputs' paths) are beyond the 259
// characters of a plain Windows path: converted whole, through the window's
// run and the console converter, never cut to a shorter path.
#include <windows.h>
#include <gtest/gtest.h>

#include "conversion/win32_ansi_code_page.h"
#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"
#include "win32/win32_handle.h"
#include "win32/win32_text.h"

namespace {

namespace fs = std::filesystem;

// A folder inside `base` nested until its path holds at least `length`
// characters (each level well below the 255 of one name).
fs::path DeepFolder(const fs::path& base, std::size_t length) {
  fs::path folder = base;
  if (!folder.wstring().starts_with(L"\\\\?\\")) folder = L"\\\\?\\" + folder.wstring();
  for (int level = 0; folder.wstring().size() < length; ++level)
    folder /= L"level" + std::to_wstring(level) + L"-" + std::wstring(60, L'x');
  fs::create_directories(folder);
  return folder.wstring().substr(4);  // the user's form, without the prefix
}

// Removes a folder and everything in it through the Windows file API with
// the \\?\ prefix (the runtime's own removal stops at 259 characters).
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (search) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(search.get(), &found));
  }
  RemoveDirectoryW(folder.c_str());
}

// Removes the deep folders before the test's folder goes.
struct DeepRemoval {
  fs::path base;
  ~DeepRemoval() { RemoveTree(L"\\\\?\\" + base.wstring()); }
};

struct LongCase {
  const char* name;
  std::size_t folderLength;
};

// Beyond MAX_PATH (260) for the project; and far beyond it.
const LongCase kLongCases[] = {{"JustBeyond", 255}, {"FarBeyond", 700}};

std::string NameOf(const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; }
void PrintTo(const LongCase& c, std::ostream* out) { *out << c.name; }

class LongPathWindowTest : public WindowTest, public ::testing::WithParamInterface<LongCase> {
 protected:
  ProjectFolder folder;
  DeepRemoval removal{folder.Path()};
};

TEST_P(LongPathWindowTest, ConvertsTheProjectBesideItself) {
  const fs::path deep = DeepFolder(folder.Path(), GetParam().folderLength);
  const fs::path project = deep / L"map.cpr", shortOne = folder.Path() / L"short.cpr";
  WriteBytes(project, ProjectText(2, 3, 2, "Deep"));
  WriteBytes(shortOne, ProjectText(2, 3, 2, "Short"));
  ASSERT_GT(project.wstring().size(), 259u);
  form.AppendToQueue({project.wstring(), shortOne.wstring()});
  Click(form.Button2);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"2 file(s) converted");
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(IsCompleteOutput(OutputOf(project.wstring()), 6));
  EXPECT_NE(ReadBytes(OutputOf(project.wstring())).find("Prj\t" + Utf8(project.wstring()) + "\r\n"), std::string::npos)
      << "the whole path is written";
  EXPECT_TRUE(IsCompleteOutput(OutputOf(shortOne.wstring()), 6));
}

INSTANTIATE_TEST_SUITE_P(LongPaths, LongPathWindowTest, ::testing::ValuesIn(kLongCases), NameOf);

class LongPathCliTest : public ::testing::TestWithParam<LongCase> {
 protected:
  ProjectFolder folder;
  DeepRemoval removal{folder.Path()};
  CliChild cli;
};

TEST_P(LongPathCliTest, ConvertsTheProjectBesideItself) {
  const fs::path deep = DeepFolder(folder.Path(), GetParam().folderLength);
  const fs::path project = deep / L"map.cpr";
  WriteBytes(project, ProjectText(2, 3, 2, "Deep"));
  const ChildResult r = cli.Run({project.wstring()});

  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, "Wrote " + Utf8(OutputOf(project.wstring()).wstring()) + "\r\n1 file(s) converted\r\n");
  EXPECT_TRUE(IsCompleteOutput(OutputOf(project.wstring()), 6));
}

INSTANTIATE_TEST_SUITE_P(LongPaths, LongPathCliTest, ::testing::ValuesIn(kLongCases), NameOf);

// The core library takes the project's path as 8-bit text for the system's
// 8-bit file calls, which stop at MAX_PATH: a longer path goes in its short
// form, which opens the same file.
TEST(LongPathForTheCoreLibrary, IsHandedOverInItsShortFormWithinMaxPath) {
  ProjectFolder folder;
  DeepRemoval removal{folder.Path()};
  const fs::path project = DeepFolder(folder.Path(), 300) / L"map.cpr";
  WriteBytes(project, ProjectText(2, 3, 2, "Deep"));
  const std::wstring wide = project.wstring();

  const std::optional<std::string> path = Win32AnsiCodePage().PathForOpening(U16View(wide));
  ASSERT_TRUE(path.has_value());
  EXPECT_LT(path->size(), static_cast<std::size_t>(MAX_PATH)) << *path;
  const UniqueHandle file(
      CreateFileA(path->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file) << *path;
  char bytes[64] = {};
  DWORD read = 0;
  ReadFile(file.get(), bytes, sizeof bytes - 1, &read, nullptr);
  EXPECT_EQ(ProjectText(2, 3, 2, "Deep").substr(0, read), std::string(bytes, read));
}

}  // namespace

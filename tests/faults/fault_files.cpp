/*
 * Arranges and judges the files of the fault tests. An output's temporary is recognised by turning
 * each name in the folder back into an output name, a step shared by the search, the size query
 * and the check for leftovers. Finished outputs are checked as bytes, and links are made or
 * removed by a Unix program whose effect is then awaited in the folder.
 */
#include <gtest/gtest.h>

#include "tests/faults/fault_files.h"

#include <windows.h>

#include <fstream>

#include "output/temporary_output_name.h"
#include "standin/project_text.h"
#include "tests/support/wine_paths.h"
#include "win32/win32_handle.h"
#include "win32/win32_text.h"

namespace fs = std::filesystem;

// Only the last extension changes: a.b.cpr gives a.b.ctf.
fs::path OutputOf(const std::wstring& project) { return fs::path(project).replace_extension(L".ctf"); }

fs::path TemporaryOf(const fs::path& output) {
  // A folder that cannot be opened gives an empty listing through the error code, so the answer is
  // an empty path and not an exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(output.parent_path(), error)) {
    const std::wstring name = entry.path().filename().wstring();
    const auto of = OutputNameOfTemporary(U16View(name));
    if (of && fs::path(WideView(*of)) == output.filename()) {
      return entry.path();
    }
  }
  return {};
}

void ExpectNoTemporariesIn(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    EXPECT_FALSE(OutputNameOfTemporary(U16View(entry.path().filename().wstring())).has_value()) << entry.path();
  }
}

std::uintmax_t BytesWrittenTo(const fs::path& output) {
  const fs::path temporary = TemporaryOf(output);
  std::error_code error;
  const std::uintmax_t size = temporary.empty() ? 0 : fs::file_size(temporary, error);
  // The temporary can be renamed or removed between the lookup and the size query; file_size then
  // fails, and the answer is 0 instead of its error value, the largest integer.
  return error ? 0 : size;
}

::testing::AssertionResult IsCompleteOutput(const fs::path& file, long long cells) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return ::testing::AssertionFailure() << file << " is not a file";
  const std::string bytes = ReadBytes(file);
  if (!bytes.starts_with("Channel Text File\r\n")) return ::testing::AssertionFailure() << file << " has no header";
  const std::string columns = "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\r\n";
  const std::size_t start = bytes.find(columns);
  if (start == std::string::npos) return ::testing::AssertionFailure() << file << " has no column line";
  if (!bytes.ends_with("\r\n")) return ::testing::AssertionFailure() << file << " ends inside a line";
  long long lines = 0;
  // Each line feed after the column line counts as one point, so a 3 x 2 map needs exactly 6. The
  // CR LF check above comes first so that an unfinished last line is not overlooked.
  for (std::size_t i = start + columns.size(); i < bytes.size(); ++i) lines += bytes[i] == '\n';
  if (lines != cells)
    return ::testing::AssertionFailure() << file << " holds " << lines << " point lines, not " << cells;
  return ::testing::AssertionSuccess();
}

// Two points are stored whatever the size, so a 3 x 2 project leaves four of its six cells without
// a line here.
std::string ProjectText(int mode, long long xCells, long long yCells, const std::string& author) {
  return standin::ProjectText()
      .Section("Project")
      .Key("Mode", mode)
      .Key("XCells", xCells)
      .Key("YCells", yCells)
      .Section("Header")
      .Key("Author", author)
      .Key("XStep", "0.5")
      .Key("YStep", "0.25")
      .Section("Phase1")
      .Key("ShortText", "Iron bcc")
      .Key("A", "2.87")
      .Section("Points")
      .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
      .Line("1 8 0 0.5 0.25 1.0 0.43 121 151")
      .Text();
}

namespace {

// Waits (bounded) until the folder entry exists or not, as asked.
bool WaitForEntry(const fs::path& path, bool present) {
  // 3000 tries 10 ms apart give up after about 30 seconds.
  for (int i = 0; i < 3000; ++i) {
    if (HasEntry(path) == present) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

bool HasEntry(const fs::path& path) {
  WIN32_FIND_DATAW found;
  return static_cast<bool>(UniqueFindHandle(FindFirstFileW(path.c_str(), &found)));
}

bool MakeUnixSymlink(const fs::path& link, const std::string& target) {
  const std::string unixLink = UnixPathOf(link);
  // The order matters: without a Unix path no program is started, and without a start nothing is
  // waited for.
  return !unixLink.empty() &&
         StartUnixProgram(L"/bin/ln -s \"" + fs::path(target).wstring() + L"\" \"" + fs::path(unixLink).wstring() +
                          L"\"") &&
         WaitForEntry(link, true);
}

bool RemoveUnixSymlink(const fs::path& link) {
  const std::string unixLink = UnixPathOf(link);
  return !unixLink.empty() && StartUnixProgram(L"/bin/rm -f \"" + fs::path(unixLink).wstring() + L"\"") &&
         WaitForEntry(link, false);
}

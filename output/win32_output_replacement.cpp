#include "output/win32_output_replacement.h"

#include <windows.h>

#include <string_view>

#include "output/output_error.h"
#include "output/temporary_output_name.h"
#include "text/path_parts.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

// Another converter holds an output only while it puts its own file in
// place, a matter of microseconds; a viewer holds it for as long as it shows it.
constexpr ULONGLONG kHeldWaitMilliseconds = 1000;
constexpr DWORD kHeldRetryMilliseconds = 25;

// Calls `attempt` (which answers a system code, 0 for success) again while
// it answers a code that `waitable` accepts, until the wait is over.
template <typename Attempt, typename Waitable>
DWORD UntilNotHeld(Attempt attempt, Waitable waitable) {
  const ULONGLONG end = GetTickCount64() + kHeldWaitMilliseconds;
  for (;;) {
    const DWORD code = attempt();
    if (code == ERROR_SUCCESS || !waitable(code) || GetTickCount64() >= end) return code;
    Sleep(kHeldRetryMilliseconds);
  }
}

bool IsSharingViolation(DWORD code) { return code == ERROR_SHARING_VIOLATION; }

// True when another program has the file open: no handle may then be opened
// without sharing.
bool HeldOpen(const std::wstring& path) {
  const UniqueHandle alone(
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !alone && GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

OutputPlace CheckOutputPlace(const std::wstring& output) {
  OutputPlace place = OutputPlace::kNothing;
  const DWORD code = UntilNotHeld(
      [&]() -> DWORD {
        // Writing, and without sharing: a read-only file, a folder and a file
        // another program has open all refuse it, as they refuse the replacement.
        const UniqueHandle probe(
            CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) {
          const DWORD error = GetLastError();
          return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
        }
        switch (GetFileType(probe.get())) {
          case FILE_TYPE_DISK:
            place = OutputPlace::kDiskFile;
            return ERROR_SUCCESS;
          case FILE_TYPE_UNKNOWN:
            return kOutputErrorNoFileType;
          default:
            place = OutputPlace::kDevice;
            return ERROR_SUCCESS;
        }
      },
      IsSharingViolation);
  if (code != ERROR_SUCCESS) throw OutputError(static_cast<std::int32_t>(code));
  return place;
}

void RemoveLeftoverTemporaries(const std::wstring& output) noexcept {
  try {
    const std::size_t nameStart = FileNameStart(U16View(output));
    const std::wstring folder = output.substr(0, nameStart);
    // The stem that this output's temporaries start with: a long output's
    // temporaries take only the first part of its name.
    const std::wstring_view stem = WideView(TemporaryNameStem(U16View(std::wstring_view(output).substr(nameStart))));
    // Both the pattern and a leftover's path may pass the plain-path limit
    // where the output does not.
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(
        FindFirstFileExW(LongPathForm(folder + std::wstring(stem) + L".*.tmp", kWidePathPlainLimit).c_str(),
                         FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!search) return;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      // The pattern also matches other names (and short names): only this
      // output's own temporaries are touched.
      const std::optional<std::u16string_view> of = OutputNameOfTemporary(U16View(found.cFileName));
      if (!of || CompareStringOrdinal(WideView(*of).data(), static_cast<int>(of->size()), stem.data(),
                                      static_cast<int>(stem.size()), TRUE) != CSTR_EQUAL) {
        continue;
      }
      // Opened without sharing, or not at all: one that another converter
      // holds stays. Deleted when this handle closes.
      const UniqueHandle leftover(CreateFileW(LongPathForm(folder + found.cFileName, kWidePathPlainLimit).c_str(),
                                              DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    } while (FindNextFileW(search.get(), &found));
  } catch (...) {
    // No memory for a path: the leftovers wait for the next conversion.
  }
}

void ReplaceOutput(const std::wstring& temporary, const std::wstring& output) {
  // An output that any program holds open cannot be replaced, and the systems
  // answer that with code 5, as for a read-only file. The hold may be another
  // converter's, which is over before it can be looked for: both codes are
  // waited on, and told apart when the wait is over.
  DWORD code = UntilNotHeld(
      [&]() -> DWORD {
        return MoveFileExW(temporary.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? ERROR_SUCCESS
                   : GetLastError();
      },
      [](DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; });
  if (code == ERROR_ACCESS_DENIED && HeldOpen(output)) code = ERROR_SHARING_VIOLATION;
  if (code != ERROR_SUCCESS) throw OutputError(static_cast<std::int32_t>(code));
}

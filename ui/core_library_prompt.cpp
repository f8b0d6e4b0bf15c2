/*
 * Gets the core library bound before there is a main window, asking the user for it when the
 * search fails. The prompt loop reaches the library only through CoreLibraryAccess and the user
 * only through UserDialogs, and the problem in the latest binding words the next message. A file
 * that binds is turned into the folder or path to remember.
 */
#include "ui/core_library_prompt.h"

#include <windows.h>

#include <cwctype>

#include "text/path_parts.h"
#include "win32/win32_text.h"

namespace {

// The dialog shows hklcore5.dll files first, any library on request.
constexpr wchar_t kLibraryFilter[] = L"The core library (hklcore5.dll)\0hklcore5.dll\0Libraries (*.dll)\0*.dll\0";

constexpr wchar_t kWhatItIs[] =
    L"Vantorel reads projects through hklcore5.dll, the core library that comes with the acquisition "
    L"software (usually in its program folder).";

constexpr wchar_t kWhatToDo[] =
    L"Click OK to locate hklcore5.dll; Vantorel remembers its folder for you. Cancel closes Vantorel.";

}  // namespace

CoreLibraryBinding SystemCoreLibraryAccess::Search() {
  return BindCoreLibrary(CoreLibrarySearchInputsOfProcess(std::nullopt));
}
CoreLibraryBinding SystemCoreLibraryAccess::BindFile(const std::u16string& path) { return BindCoreLibraryFile(path); }
bool SystemCoreLibraryAccess::Remember(const std::u16string& folder) { return RememberCoreLibrary(folder); }

std::wstring CoreLibraryProblemMessage(const CoreLibraryProblem& problem, const std::vector<std::u16string>& ignored) {
  std::wstring text = kWhatItIs;
  if (problem.NotFound()) {
    text += L" It was not found.\r\n\r\nLooked in:";
    for (const CoreLibraryPlace& place : problem.lookedIn) text += L"\r\n    " + WideFromU16(DescribePlace(place));
  } else {
    text += L"\r\n\r\n" + WideFromU16(problem.file) + L" cannot be used: " + WideFromU16(problem.cause) + L".";
  }
  for (const std::u16string& value : ignored) {
    std::wstring line = WideFromU16(value);
    // Each ignored value becomes a sentence of its own, hence the capital; the check keeps line[0]
    // off an empty string.
    if (!line.empty()) line[0] = static_cast<wchar_t>(towupper(line[0]));
    text += L"\r\n\r\n" + line + L".";
  }
  return text + L"\r\n\r\n" + kWhatToDo;
}

std::u16string RememberedPathFor(const std::u16string& file) {
  const std::size_t nameStart = FileNameStart(file);
  if (nameStart == 0 || !IsPathSeparator(file[nameStart - 1])) return file;  // no folder named
  const std::wstring name = WideFromU16(FileNameOf(file));
  // The comparison ignores case: D:\Lab\HKLCORE5.DLL is remembered as its folder, D:\Lab\other.dll
  // as the whole path.
  if (CompareStringOrdinal(name.c_str(), -1, L"hklcore5.dll", -1, TRUE) != CSTR_EQUAL) return file;
  return std::u16string(FolderOf(file));  // a root keeps its separator: "C:\"
}

bool BindCoreLibraryForWindow(CoreLibraryAccess& core, winui::UserDialogs& dialogs, std::wstring_view title,
                              const std::function<void()>& beforePrompt) {
  CoreLibraryBinding binding = core.Search();
  if (!binding.bound && beforePrompt) beforePrompt();
  // A chosen file that does not bind brings the message back with its own cause; only a binding or
  // a cancel in either dialog ends the loop.
  while (!binding.bound) {
    if (dialogs.ShowMessage(nullptr, CoreLibraryProblemMessage(binding.problem, binding.ignored), title,
                            MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
      return false;
    }
    // The length is passed because the filter holds embedded nulls, and a view made from the
    // pointer alone would end after the first label. The - 1 drops just the literal's implicit
    // terminator.
    const auto chosen = dialogs.ChooseFile(nullptr, std::wstring_view(kLibraryFilter, std::size(kLibraryFilter) - 1),
                                           L"Locate hklcore5.dll");
    if (!chosen) return false;
    binding = core.BindFile(U16FromWide(*chosen));
    // Not remembering is no reason to stop: the library is in use all the same.
    if (binding.bound) core.Remember(RememberedPathFor(binding.file));
  }
  return true;
}

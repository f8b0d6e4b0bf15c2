/*
 * Finds, checks and loads the core library, then answers the delay-load helper with the loaded
 * module. The inputs gathered from the process go through the search, which yields at most one
 * candidate, and Bind takes that candidate from header check to load to export check. A failure at
 * one of these steps comes back as a problem text in the binding, not as an exception. Success is
 * recorded in boundLibrary, which the delay-load hook and CoreLibraryBound read, so binding must
 * succeed before the first imported operation is called.
 */
#include "core/win32_core_library_binding.h"

#include <windows.h>
// After windows.h, which it needs.
#include <delayimp.h>

#include <string_view>
#include <vector>

#include "core/library_image.h"
#include "text/decimal_utf16.h"
#include "text/path_parts.h"
#include "win32/win32_handle.h"
#include "win32/win32_module_path.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

namespace {

// A text for a call that wants it ending in a null (a std::u16string's does).
const wchar_t* Wide(const std::u16string& text) { return WideView(text).data(); }

// Every operation the program calls (AppUnregister is declared, never called).
constexpr const char* kOperations[] = {"AppRegister",
                                       "PrjOpen",
                                       "PrjClose",
                                       "PrjGetProjectMode",
                                       "PrjGetXCells",
                                       "PrjGetYCells",
                                       "HeadGet",
                                       "PhaseGetCount",
                                       "PhaseGetCrySet",
                                       "MeasGetPhaseID",
                                       "MeasGetNumberOfBands",
                                       "MeasGetErrorCode",
                                       "MeasGetEuler1",
                                       "MeasGetEuler2",
                                       "MeasGetEuler3",
                                       "MeasGetMAD",
                                       "MeasGetBandContrast",
                                       "MeasGetBandSlope"};

constexpr wchar_t kSettingsKey[] = L"Software\\Vantorel";
constexpr wchar_t kCoreLibraryValue[] = L"CoreLibrary";

// Null until Bind has passed every check; nothing here resets it or frees the module it holds, so
// the addresses bound through it stay valid.
HMODULE boundLibrary = nullptr;

// The delay-load helper asks before it would load hklcore5.dll by name: it
// gets the module bound here instead.
FARPROC WINAPI OnDelayLoad(unsigned notification, PDelayLoadInfo info) {
  // The helper sends other notifications through the same hook and may ask for other libraries, so
  // both are tested; the name is compared without regard to case.
  if (notification == dliNotePreLoadLibrary && boundLibrary != nullptr && info->szDll != nullptr &&
      lstrcmpiA(info->szDll, "hklcore5.dll") == 0) {
    return reinterpret_cast<FARPROC>(boundLibrary);
  }
  // Null tells the helper to go on with its own default handling.
  return nullptr;
}

// The system's text for an error code, with the code: "Access denied. (code 5)".
std::u16string SystemText(DWORD code) {
  std::u16string text = SystemMessage(code);
  if (text.empty()) text = u"error";
  return text + u" (code " + DecimalUtf16(code) + u")";
}

// Makes a path absolute against the current folder. When the buffer is too small the call returns
// the size needed with the null, otherwise the length without it: a result of 300 characters first
// returns 301, the buffer grows to 301, and the second pass returns 300, which fits. A path that
// cannot be resolved comes back unchanged.
std::u16string FullPathOf(const std::u16string& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(Wide(path), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return U16FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(length);
  }
}

class WindowsFiles final : public LibraryFileProbe {
 public:
  bool IsFolder(const std::u16string& path) const override {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder. A missing path is neither a folder nor a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  bool IsFile(const std::u16string& path) const override {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
};

// The reason the file's headers rule it out, or nothing.
std::optional<std::u16string> HeadersProblem(const std::u16string& file) {
  const UniqueHandle handle(CreateFileW(Wide(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return SystemText(GetLastError());
  std::string head(kLibraryHeadBytes, '\0');
  DWORD read = 0;
  if (!ReadFile(handle.get(), head.data(), static_cast<DWORD>(head.size()), &read, nullptr)) {
    return SystemText(GetLastError());
  }
  // A file shorter than the buffer leaves zeros at its end; cutting to the bytes read keeps them
  // from being judged as part of the headers.
  head.resize(read);
  return LibraryImageProblem(head, ProgramMachine());
}

// The operations the module lacks, named: "lacks the operation PrjOpen".
std::optional<std::u16string> MissingOperations(HMODULE module) {
  std::vector<std::u16string> missing;
  for (const char* name : kOperations) {
    if (GetProcAddress(module, name) == nullptr)
      missing.emplace_back(name, name + std::char_traits<char>::length(name));
  }
  if (missing.empty()) return std::nullopt;
  std::u16string text = u"lacks the operation " + missing.front();
  if (missing.size() > 1) {
    text = u"lacks the operations " + missing.front();
    // The last name is joined with "and", those before it with commas: three missing names A, B
    // and C give "lacks the operations A, B and C".
    for (std::size_t i = 1; i < missing.size(); ++i) text += (i + 1 == missing.size() ? u" and " : u", ") + missing[i];
  }
  return text;
}

// Loads and checks one library; `file` empty: the system's search by name.
CoreLibraryBinding Bind(const std::u16string& file) {
  CoreLibraryBinding binding;
  binding.problem.file = file.empty() ? u"hklcore5.dll" : file;
  // With an empty name the system picks the file, so there is no path yet whose headers could be
  // read.
  if (!file.empty()) {
    if (const auto problem = HeadersProblem(file)) {
      binding.problem.cause = *problem;
      return binding;
    }
  }
  // Errors such as a missing disk are the caller's to report, not a box of the system's.
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  HMODULE module = file.empty() ? LoadLibraryExW(L"hklcore5.dll", nullptr, 0)
                                : LoadLibraryExW(Wide(file), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Taken before the error mode is restored, since that call may overwrite the thread's last
  // error.
  const DWORD error = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) {
    if (file.empty() && (error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)) {
      // An empty file name marks "not found" as opposed to "found but unusable"; BindCoreLibrary
      // then adds the places searched.
      binding.problem.file.clear();  // not found by the system either
    } else if (error == ERROR_MOD_NOT_FOUND) {
      // The file is there: what is missing is a library it needs.
      binding.problem.cause = u"a library it needs was found neither beside it nor in the system: " + SystemText(error);
    } else {
      binding.problem.cause = SystemText(error);
    }
    return binding;
  }
  // The system's search was given only a bare name; from here on the messages and the result carry
  // the path actually loaded.
  const std::u16string loaded = ModuleFileName(module);
  if (!loaded.empty()) binding.problem.file = loaded;
  if (const auto missing = MissingOperations(module)) {
    // Gives back the reference taken by the load; boundLibrary has not been touched yet, so the
    // hook never sees a rejected module.
    FreeLibrary(module);
    binding.problem.cause = *missing;
    return binding;
  }
  boundLibrary = module;
  __pfnDliNotifyHook2 = OnDelayLoad;
  binding.bound = true;
  // The path has been kept in problem.file until now, so it must be copied before the problem is
  // cleared.
  binding.file = binding.problem.file;
  binding.problem = {};
  return binding;
}

// Reads the value in two calls, the first for its size in bytes. A missing value, one that is not
// a string, an empty one and one that outgrew the buffer between the calls all count as not set.
std::optional<std::u16string> ReadSetting(HKEY root) {
  DWORD size = 0;
  if (RegGetValueW(root, kSettingsKey, kCoreLibraryValue, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // One character more than reported, and the text is later cut at its first null: "C:\Lib" is
  // reported as 14 bytes, gets 8 characters of room and ends up 6 long.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(root, kSettingsKey, kCoreLibraryValue, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  if (value.empty()) return std::nullopt;
  return U16FromWide(value);
}

// The first call counts the ending null and the second does not: for "abc" they return 4 and 3. A
// variable that is set but empty gives an empty text, which the caller has to rule out itself.
std::optional<std::u16string> EnvironmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return U16FromWide(value);
}

// The current folder leaves the system's DLL search for the rest of the
// process. A folder set here takes its place (SetDllDirectoryW with an empty
// text is meant to do the same, but Wine ignores an empty one); it is the
// program's own folder, which the search starts with anyway.
void RemoveCurrentFolderFromSearch(const std::u16string& programFolder) {
  SetDllDirectoryW(programFolder.empty() ? L"" : Wide(programFolder));
}

}  // namespace

std::vector<RememberedLibrary> RememberedCoreLibrary() {
  std::vector<RememberedLibrary> remembered;
  for (const auto& [root, name] :
       {std::pair{HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"}, std::pair{HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"}}) {
    // A root without a usable value adds no entry, so the result holds none, one or two, the
    // user's first.
    if (auto value = ReadSetting(root)) {
      remembered.push_back({std::move(*value), std::u16string(name) + u"\\Software\\Vantorel, value CoreLibrary"});
    }
  }
  return remembered;
}

bool RememberCoreLibrary(const std::u16string& folder) {
  const std::wstring value(reinterpret_cast<const wchar_t*>(folder.c_str()), folder.size());
  // The size is in bytes and includes the ending null, as REG_SZ data should: 6 characters are
  // written as 14 bytes.
  return RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kCoreLibraryValue, REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

CoreLibrarySearchInputs CoreLibrarySearchInputsOfProcess(std::optional<std::u16string> option) {
  CoreLibrarySearchInputs inputs;
  // The option and the environment variable may be relative to the current folder and are resolved
  // here; remembered values are passed on as stored.
  if (option) inputs.option = FullPathOf(*option);
  if (auto environment = EnvironmentValue(L"VANTOREL_CORE_LIBRARY"); environment && !environment->empty()) {
    inputs.environment = FullPathOf(*environment);
  }
  inputs.remembered = RememberedCoreLibrary();
  const std::u16string program = ModuleFileName(nullptr);
  inputs.programFolder = FolderOf(program);
  return inputs;
}

CoreLibraryBinding BindCoreLibrary(const CoreLibrarySearchInputs& inputs) {
  // Must come before Bind, whose load by bare name would otherwise look in the current folder too.
  RemoveCurrentFolderFromSearch(inputs.programFolder);
  const WindowsFiles files;
  const CoreLibrarySearch search = SearchCoreLibrary(inputs, files);
  CoreLibraryBinding binding;
  if (search.candidate) binding = Bind(search.candidate->file);
  if (!binding.bound && binding.problem.NotFound()) {
    binding.problem.lookedIn = search.lookedIn;
    // A candidate reaches this point when the system's search by name failed as well, so it is
    // listed last among the places tried.
    if (search.candidate) binding.problem.lookedIn.push_back(*search.candidate);
  }
  binding.ignored = search.ignored;
  return binding;
}

CoreLibraryBinding BindCoreLibraryFile(const std::u16string& path) {
  const WindowsFiles files;
  const std::u16string file = LibraryFileOf(FullPathOf(path), files);
  // Gives a plain message for a missing file, and keeps an empty path from reaching Bind, where it
  // would mean a search by name.
  if (!files.IsFile(file)) {
    CoreLibraryBinding binding;
    binding.problem.file = file;
    binding.problem.cause = u"there is no such file";
    return binding;
  }
  return Bind(file);
}

bool CoreLibraryBound() { return boundLibrary != nullptr; }

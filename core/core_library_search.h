// Where hklcore5.dll is looked for, in order: the console converter's
// --core-library, the environment variable VANTOREL_CORE_LIBRARY, the folder
// remembered for the user, beside the program, then the system's own search.
// Portable: the file system is asked through LibraryFileProbe, so that the
// order can be tested with a fake one.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr char16_t kCoreLibraryFileName[] = u"hklcore5.dll";

enum class CoreLibrarySource { Option, Environment, Remembered, BesideProgram, SystemSearch };

// One place looked at: the file a source names (a folder given stands for
// hklcore5.dll in it); no file for the system's search.
struct CoreLibraryPlace {
  CoreLibrarySource source;
  std::u16string file;
  friend bool operator==(const CoreLibraryPlace&, const CoreLibraryPlace&) = default;
};

// A folder (or file) remembered in the registry, and where: the user's
// value first, then the one an installation for every user stored.
struct RememberedLibrary {
  std::u16string value;
  std::u16string where;  // "HKEY_CURRENT_USER\Software\Vantorel, value CoreLibrary"
};

struct CoreLibrarySearchInputs {
  std::optional<std::u16string> option;       // --core-library PATH (a file or its folder)
  std::optional<std::u16string> environment;  // VANTOREL_CORE_LIBRARY (the same); empty counts as unset
  // The remembered folders, in the order they count; the first full path
  // among them is the one looked at. Only a full path is taken: a relative
  // one would be resolved against the current folder, which for Explorer's
  // verb is the projects' folder on a share.
  std::vector<RememberedLibrary> remembered;
  std::u16string programFolder;  // the folder of the running program
};

class LibraryFileProbe {
 public:
  virtual ~LibraryFileProbe() = default;
  virtual bool IsFolder(const std::u16string& path) const = 0;
  virtual bool IsFile(const std::u16string& path) const = 0;
};

struct CoreLibrarySearch {
  // The place to load from: the first holding the file, else the system's
  // search; none when a path given by the user (option or variable) holds no
  // library: what the user named is not silently replaced by another one.
  std::optional<CoreLibraryPlace> candidate;
  // Every place looked at before the candidate (or all of them when there is
  // none), for the message that says where the library was looked for.
  std::vector<CoreLibraryPlace> lookedIn;
  // Remembered values that are not used, each said to the user: "the
  // remembered folder "lib" (HKEY_CURRENT_USER\Software\Vantorel, value
  // CoreLibrary) is not a full path and is not used".
  std::vector<std::u16string> ignored;
};

CoreLibrarySearch SearchCoreLibrary(const CoreLibrarySearchInputs& inputs, const LibraryFileProbe& files);

// How a place is named in messages: "C:\lab\hklcore5.dll (--core-library)",
// "the system's search path".
std::u16string DescribePlace(const CoreLibraryPlace& place);

// The file a path names: the path itself, or hklcore5.dll in it when it is a folder.
std::u16string LibraryFileOf(const std::u16string& path, const LibraryFileProbe& files);

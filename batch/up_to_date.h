// `vantorel-cli --update` (and the watch): whether a project's Channel Text
// File was made from the project's files as they are now, so that converting
// it again would give the same file. Only the file system's listing is
// consulted: the program never reads a project itself (only the core library
// knows its format), so a project's inputs are taken by name.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/file_times.h"
#include "batch/project_walk.h"

// The program's own files, which are never a project's input and whose
// changes are no hint of a changed project: outputs ("map1.ctf"), their
// temporaries ("map1.ctf.1a2b3c4d.tmp") and what is named after an output
// ("map1.ctf.png").
bool IsOwnFileName(std::u16string_view name);

// Whether a file beside a project is one of its inputs (a points file,
// whatever else the acquisition software keeps beside it): a file whose name
// without its last extension is the project's name without its extension
// ("map1.bin" for "map1.cpr"; not "map1.5.cpr", "map1.5.bin" nor
// "map1.cpr.bak"), other than the project itself and the program's own
// files, so that they never make their project due. Letters compare in
// either case, as `names` says. The one rule of --update and the watch.
bool IsProjectInput(std::u16string_view name, std::u16string_view projectName, const NameRules& names);

// Files the program writes beside projects that are not outputs (a summary
// page and its CSV, full paths): never a project's input, whatever their
// names, so that writing them makes no project due.
class OtherOwnFiles {
 public:
  OtherOwnFiles() = default;
  explicit OtherOwnFiles(std::vector<std::u16string> paths) : paths_(std::move(paths)) {}
  // Whether `name` in `folder` is one of them; letters compare in either
  // case, as `names` says.
  bool Holds(std::u16string_view folder, std::u16string_view name, const NameRules& names) const;

 private:
  std::vector<std::u16string> paths_;
};

// A project's files as its folder's listing shows them.
struct ProjectFiles {
  std::optional<FileTimes> project;   // none when it is missing (or a folder)
  std::vector<FileTimes> companions;  // the other inputs
  std::optional<FileTimes> output;    // none when it is missing or a folder
  // When the conversion makes pictures: the picture (NAME.ctf.png) is an
  // output too.
  bool pictureWanted = false;
  std::optional<FileTimes> picture{};
};

// The files of the project `projectName` among the entries of its folder
// (with its picture's when `pictures`); `isOther` tells the program's other
// files by name.
ProjectFiles ProjectFilesIn(const std::vector<FolderEntry>& entries, std::u16string_view projectName,
                            std::u16string_view outputName, const NameRules& names, bool pictures = false,
                            const std::function<bool(std::u16string_view name)>& isOther = {});

// True when converting the project again would give the same file: the
// output is a file that is not empty, and its last write (which the
// conversion sets to the time just before it opened the project) is after
// every input's last change (LastChange: a copy in, or over it, counts as a
// change); when a picture is wanted, the same holds for the picture.
bool IsUpToDate(const ProjectFiles& files);

// The check over a folder lister, for a pass over many projects: each
// folder is listed once, when its first project is asked for. A folder that
// cannot be listed makes its projects due (their conversion then reports
// the cause).
class UpToDateCheck {
 public:
  // `pictures`: the conversion makes pictures, which must be up to date too.
  // `others`: the program's other files, never inputs.
  explicit UpToDateCheck(FolderLister& lister, bool pictures = false, OtherOwnFiles others = {})
      : lister_(lister), pictures_(pictures), others_(std::move(others)) {}
  // `output` is the project's output, beside it.
  bool IsUpToDate(std::u16string_view project, std::u16string_view output);
  // The project's files as its folder's listing shows them (for what is said
  // of a project up to date); none when the folder cannot be listed.
  std::optional<ProjectFiles> FilesOf(std::u16string_view project, std::u16string_view output);

 private:
  const FolderListing& ListingOf(std::u16string_view folder);

  FolderLister& lister_;
  const bool pictures_;
  const OtherOwnFiles others_;
  std::map<std::u16string, FolderListing, std::less<>> listings_;
};

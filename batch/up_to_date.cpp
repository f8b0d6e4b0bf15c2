/*
 * Decides from a folder listing's names and times whether a project's outputs are newer than its
 * inputs. UpToDateCheck::IsUpToDate calls FilesOf, which gets the listing through ListingOf and
 * has ProjectFilesIn sort the entries into roles; the free IsUpToDate then compares their times. A
 * missing project, a missing output or an unreadable folder gives false, so doubt leads to another
 * conversion. Listings are kept for the life of the UpToDateCheck, so it does not see later
 * changes in a folder.
 */
#include "batch/up_to_date.h"

#include "output/output_path.h"
#include "output/temporary_output_name.h"
#include "text/path_parts.h"

namespace {

bool SameLetters(std::u16string_view a, std::u16string_view b, const NameRules& names) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!names.SameIgnoringCase(a[i], b[i])) return false;
  }
  return true;
}

// The name without its last extension ("map1" for "map1.cpr"; a name
// without one is its own stem).
std::u16string_view StemOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  // Only the last dot counts, so "map1.5.cpr" has the stem "map1.5"; a leading dot starts no
  // extension, so ".cpr" stays whole.
  return dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

bool IsOwnFileName(std::u16string_view name) {
  if (OutputNameOfTemporary(name)) return true;
  if (HasExtension(name, u".ctf")) return true;
  // Named after an output: "map1.ctf.png" and the like.
  const std::size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && HasExtension(name.substr(0, dot), u".ctf");
}

bool IsProjectInput(std::u16string_view name, std::u16string_view projectName, const NameRules& names) {
  if (SameLetters(name, projectName, names) || IsOwnFileName(name)) return false;
  const std::u16string_view stem = StemOf(name);
  // The size test demands at least one character after the dot: with the stem "map1", "map1.bin"
  // passes (8 > 5), while "map1." (5 > 5) and "map1" (4 > 5) do not.
  return name.size() > stem.size() + 1 && SameLetters(stem, StemOf(projectName), names);
}

bool OtherOwnFiles::Holds(std::u16string_view folder, std::u16string_view name, const NameRules& names) const {
  for (const std::u16string& path : paths_) {
    if (SameLetters(FileNameOf(path), name, names) && SameLetters(FolderOf(path), folder, names)) return true;
  }
  return false;
}

ProjectFiles ProjectFilesIn(const std::vector<FolderEntry>& entries, std::u16string_view projectName,
                            std::u16string_view outputName, const NameRules& names, bool pictures,
                            const std::function<bool(std::u16string_view name)>& isOther) {
  ProjectFiles files;
  files.pictureWanted = pictures;
  const std::u16string pictureName = pictures ? PicturePathFor(outputName) : std::u16string();
  for (const FolderEntry& entry : entries) {
    // A folder bearing the output's name must not pass for the output, so its times are never
    // taken.
    if (entry.isFolder) continue;
    if (SameLetters(entry.name, projectName, names)) {
      files.project = entry.times;
    } else if (SameLetters(entry.name, outputName, names)) {
      files.output = entry.times;
    } else if (pictures && SameLetters(entry.name, pictureName, names)) {
      // An empty isOther means there are no other files; it is tested first because calling an
      // empty std::function throws.
      files.picture = entry.times;
    } else if (IsProjectInput(entry.name, projectName, names) && !(isOther && isOther(entry.name))) {
      files.companions.push_back(entry.times);
    }
  }
  return files;
}

namespace {

// The output was made from every input as it is now.
bool MadeAfter(const std::optional<FileTimes>& output, const ProjectFiles& files) {
  if (!output || output->size == 0) return false;
  const std::uint64_t made = output->written;
  // A tie counts as a change: with the output written at 500, an input changed at 500 makes the
  // project due, one at 499 does not. The caller must have checked that files.project is set.
  if (LastChange(*files.project) >= made) return false;
  for (const FileTimes& companion : files.companions) {
    if (LastChange(companion) >= made) return false;
  }
  return true;
}

}  // namespace

bool IsUpToDate(const ProjectFiles& files) {
  if (!files.project || !MadeAfter(files.output, files)) return false;
  return !files.pictureWanted || MadeAfter(files.picture, files);
}

const FolderListing& UpToDateCheck::ListingOf(std::u16string_view folder) {
  if (const auto found = listings_.find(folder); found != listings_.end()) return found->second;
  // A listing with a problem is kept too, so the folder is not tried again. The reference returned
  // stays valid as other folders are added, since std::map does not move its elements.
  return listings_.emplace(std::u16string(folder), lister_.List(folder)).first->second;
}

bool UpToDateCheck::IsUpToDate(std::u16string_view project, std::u16string_view output) {
  const std::optional<ProjectFiles> files = FilesOf(project, output);
  // The "::" is needed: inside the class the plain name finds the member function, not the free
  // one.
  return files && ::IsUpToDate(*files);
}

std::optional<ProjectFiles> UpToDateCheck::FilesOf(std::u16string_view project, std::u16string_view output) {
  const std::u16string_view folder = FolderOf(project);
  if (FolderOf(output) != folder) return std::nullopt;  // never so: the output lies beside its project
  const FolderListing& listing = ListingOf(folder);
  if (!listing.problem.empty()) return std::nullopt;
  return ProjectFilesIn(listing.entries, FileNameOf(project), FileNameOf(output), lister_.Names(), pictures_,
                        [&](std::u16string_view name) { return others_.Holds(folder, name, lister_.Names()); });
}

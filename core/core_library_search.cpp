/*
 * Chooses the file to load the core library from and records the places that failed on the way. A
 * set option or environment value settles the search alone; otherwise the remembered folder and
 * the program's folder are probed in turn, and the system's search is the last resort. The file
 * system is touched only through the probe passed in.
 */
#include "core/core_library_search.h"

#include "text/path_parts.h"

namespace {

std::u16string InFolder(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder + kCoreLibraryFileName;
}

bool IsSet(const std::optional<std::u16string>& value) { return value && !value->empty(); }

}  // namespace

std::u16string LibraryFileOf(const std::u16string& path, const LibraryFileProbe& files) {
  return files.IsFolder(path) ? InFolder(path) : path;
}

CoreLibrarySearch SearchCoreLibrary(const CoreLibrarySearchInputs& inputs, const LibraryFileProbe& files) {
  CoreLibrarySearch search;
  // A path the user gave for this run decides: it is used, or nothing is.
  for (const auto& [source, value] : {std::pair{CoreLibrarySource::Option, &inputs.option},
                                      std::pair{CoreLibrarySource::Environment, &inputs.environment}}) {
    if (!IsSet(*value)) continue;
    const CoreLibraryPlace place{source, LibraryFileOf(**value, files)};
    if (files.IsFile(place.file)) {
      search.candidate = place;
    } else {
      search.lookedIn.push_back(place);
    }
    // Reached for the first set value, found or not: with an option that holds no file, the
    // candidate stays empty and the environment is not tried.
    return search;
  }
  std::vector<CoreLibraryPlace> places;
  for (const RememberedLibrary& remembered : inputs.remembered) {
    if (remembered.value.empty()) continue;
    if (!IsFullPath(remembered.value)) {
      search.ignored.push_back(u"the remembered folder \"" + remembered.value + u"\" (" + remembered.where +
                               u") is not a full path and is not used");
      continue;
    }
    places.push_back({CoreLibrarySource::Remembered, LibraryFileOf(remembered.value, files)});
    // Only the first full path becomes a place, even if it turns out to hold no library; the
    // values after it are neither probed nor reported as ignored.
    break;
  }
  if (!inputs.programFolder.empty()) {
    places.push_back({CoreLibrarySource::BesideProgram, InFolder(inputs.programFolder)});
  }
  for (const CoreLibraryPlace& place : places) {
    if (files.IsFile(place.file)) {
      search.candidate = place;
      return search;
    }
    search.lookedIn.push_back(place);
  }
  // The empty file name marks the system's search. It is not probed here, so this candidate does
  // not show that a library exists.
  search.candidate = CoreLibraryPlace{CoreLibrarySource::SystemSearch, u""};
  return search;
}

std::u16string DescribePlace(const CoreLibraryPlace& place) {
  switch (place.source) {
    case CoreLibrarySource::Option:
      return place.file + u" (--core-library)";
    case CoreLibrarySource::Environment:
      return place.file + u" (VANTOREL_CORE_LIBRARY)";
    case CoreLibrarySource::Remembered:
      return place.file + u" (the remembered folder)";
    case CoreLibrarySource::BesideProgram:
      return place.file + u" (beside the program)";
    case CoreLibrarySource::SystemSearch:
      break;
  }
  return u"the system's search path";
}

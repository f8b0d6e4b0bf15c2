/*
 * Words a failed binding of the core library for the console: the places searched when no file was
 * found, else the file and its cause.
 */
#include "core/core_library_problem.h"

std::u16string PlacesText(const std::vector<CoreLibraryPlace>& places) {
  std::u16string text;
  for (const CoreLibraryPlace& place : places) {
    // DescribePlace never answers an empty text, so an empty list here means the first place,
    // which gets no separator.
    if (!text.empty()) text += u"; ";
    text += DescribePlace(place);
  }
  return text;
}

std::u16string CoreLibraryProblemLine(const CoreLibraryProblem& problem) {
  if (problem.NotFound()) {
    return u"hklcore5.dll, the acquisition software's core library, was not found (looked in: " +
           PlacesText(problem.lookedIn) + u"); give its file or folder with --core-library PATH";
  }
  return u"the core library " + problem.file + u" cannot be used: " + problem.cause +
         u"; give the right hklcore5.dll with --core-library PATH";
}

/*
 * Answers what the conversion run asks of its surroundings, the files being left to the system's
 * helpers. SetStatus starts a project's progress line, SetProgressPosition redraws it over itself
 * and ClearProgressLine blanks it; the three share progressLine_, whose shown length tells how
 * much of the row to cover.
 */
#include "cli/win32_console_run_host.h"

#include <windows.h>

#include <algorithm>

#include "conversion/win32_project_file_problem.h"
#include "output/win32_output_file.h"
#include "picture/win32_picture_png.h"
#include "win32/win32_same_file.h"
#include "win32/win32_text.h"

void ConsoleRunHost::SetProgressRange(std::int32_t maximum) { range_ = maximum; }

// Progress is for a person watching: only on a console, redrawn in place.
void ConsoleRunHost::SetProgressPosition(std::int32_t position) {
  // Told before the console check, so the watch hears of progress even when stderr is redirected.
  if (progress_) progress_();
  if (!err_.IsConsole()) return;
  const std::optional<int> columns = err_.Columns();
  const std::size_t shownBefore = progressLine_.ShownLength();
  const std::optional<std::u16string> line = progressLine_.At(position, range_, GetTickCount64(), columns);
  if (!line) return;
  // Blanks what is left of a longer line drawn before, within the width
  // (the console may have been made narrower since).
  std::size_t blanks = shownBefore > line->size() ? shownBefore - line->size() : 0;
  // With 75 characters shown, a new line of 60 and 70 columns, 15 blanks become min(15, 69 - 60) =
  // 9. The subtraction is unsigned and needs a line of at most columns - 1.
  if (columns) blanks = std::min(blanks, static_cast<std::size_t>(std::max(*columns - 1, 0)) - line->size());
  err_.Write(u"\r" + *line + std::u16string(blanks, u' '));
}

void ConsoleRunHost::ClearProgressLine() {
  std::size_t shown = progressLine_.ShownLength();
  if (shown == 0) return;
  if (const std::optional<int> columns = err_.Columns()) {
    // The last column stays free, so that the blanks do not wrap and the final return goes back to
    // the same row.
    shown = std::min(shown, static_cast<std::size_t>(std::max(*columns - 1, 0)));
  }
  std::u16string blank(u"\r");
  blank.append(shown, u' ');
  blank += u'\r';
  err_.Write(blank);
  progressLine_.Cleared();
}

void ConsoleRunHost::SetStatus(std::u16string_view text) {
  // "Processing " and the project's path.
  constexpr std::u16string_view kPrefix = u"Processing ";
  if (text.starts_with(kPrefix)) text.remove_prefix(kPrefix.size());
  if (progress_) progress_();
  progressLine_.StartProject(++place_, total_, text);
}

std::uint64_t ConsoleRunHost::NowMilliseconds() { return GetTickCount64(); }

std::unique_ptr<OutputFile> ConsoleRunHost::CreateOutput(std::u16string_view path) {
  return Win32OutputFile::Create(WideView(path));
}

bool ConsoleRunHost::IsSameFile(std::u16string_view a, std::u16string_view b) { return Win32IsSameFile(a, b); }

std::string ConsoleRunHost::ProjectFileProblem(std::u16string_view project) { return Win32ProjectFileProblem(project); }

std::string ConsoleRunHost::EncodePicture(MapPictureResult& picture) { return EncodePicturePng(picture); }

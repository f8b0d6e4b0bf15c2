#include "cli/win32_console_run_host.h"

#include <windows.h>

#include "conversion/decimal_utf16.h"
#include "output/win32_output_file.h"
#include "win32/win32_same_file.h"
#include "win32/win32_text.h"

ConsoleRunHost::ConsoleRunHost(std::vector<std::u16string> queue, std::optional<int> upToDate)
    : queue_(std::move(queue)), total_(static_cast<int>(queue_.size())), upToDate_(upToDate) {}

std::atomic<bool>& ConsoleRunHost::InterruptFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

void ConsoleRunHost::SetProgressRange(std::int32_t maximum) { range_ = maximum; }

// Progress is for a person watching: only on a console, redrawn in place.
void ConsoleRunHost::SetProgressPosition(std::int32_t position) {
  if (!err_.IsConsole()) return;
  const std::size_t shownBefore = progressLine_.ShownLength();
  const std::optional<std::u16string> line = progressLine_.At(position, range_, GetTickCount64());
  if (!line) return;
  // Blanks what is left of a longer line drawn before.
  const std::size_t blanks = shownBefore > line->size() ? shownBefore - line->size() : 0;
  err_.Write(u"\r" + *line + std::u16string(blanks, u' '));
}

void ConsoleRunHost::ClearProgressLine() {
  if (progressLine_.ShownLength() == 0) return;
  std::u16string blank(u"\r");
  blank.append(progressLine_.ShownLength(), u' ');
  blank += u'\r';
  err_.Write(blank);
  progressLine_.Cleared();
}

// The run sets the status as it takes up the queue's first entry.
void ConsoleRunHost::SetStatus(std::u16string_view) {
  if (queue_.empty()) return;
  progressLine_.StartProject(total_ - static_cast<int>(queue_.size()) + 1, total_, queue_.front());
}

std::uint64_t ConsoleRunHost::NowMilliseconds() { return GetTickCount64(); }

std::unique_ptr<OutputFile> ConsoleRunHost::CreateOutput(std::u16string_view path) {
  return Win32OutputFile::Create(WideView(path));
}

bool ConsoleRunHost::IsSameFile(std::u16string_view a, std::u16string_view b) { return Win32IsSameFile(a, b); }

void ConsoleRunHost::ProjectConverted(std::u16string_view, std::u16string_view output) {
  ClearProgressLine();
  out_.WriteLine(u"Wrote " + std::u16string(output));
}

void ConsoleRunHost::ShowCountMessage(std::u16string_view text) {
  ClearProgressLine();
  out_.WriteLine(upToDate_ ? std::u16string(text) + u", " + DecimalUtf16(*upToDate_) + u" up to date"
                           : std::u16string(text));
}

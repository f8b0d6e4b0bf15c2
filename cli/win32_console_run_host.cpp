#include "cli/win32_console_run_host.h"

#include <windows.h>

#include "conversion/decimal_utf16.h"
#include "output/win32_output_file.h"
#include "win32/win32_same_file.h"
#include "win32/win32_text.h"

ConsoleRunHost::ConsoleRunHost(std::vector<std::u16string> queue) : queue_(std::move(queue)) {}

std::atomic<bool>& ConsoleRunHost::InterruptFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

void ConsoleRunHost::SetProgressRange(std::int32_t maximum) {
  range_ = maximum;
  shownPercent_ = -1;
}

// Progress is for a person watching: only on a console, only when the
// percentage changes.
void ConsoleRunHost::SetProgressPosition(std::int32_t position) {
  if (!err_.IsConsole() || range_ <= 0) return;
  const int percent = static_cast<int>(static_cast<std::int64_t>(position) * 100 / range_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  err_.Write(u"\r" + DecimalUtf16(percent) + u"% " + status_);
  progressLineShown_ = true;
}

void ConsoleRunHost::ClearProgressLine() {
  if (!progressLineShown_) return;
  err_.Write(u"\r" + std::u16string(status_.size() + 6, u' ') + u"\r");
  progressLineShown_ = false;
}

void ConsoleRunHost::SetStatus(std::u16string_view text) { status_ = text; }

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
  out_.WriteLine(text);
}

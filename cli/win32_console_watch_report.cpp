/*
 * Turns the events of the watch into dated console lines. The report methods write through Line,
 * which stamps the time, and those given a ProjectFailure share FailureLines for the common part
 * before adding what happens next to the project. The only state kept between calls is the rescan
 * interval, set by Started and read by NoNotifications, so Started has to come first.
 */
#include "cli/win32_console_watch_report.h"

#include <windows.h>

#include <cstdio>

#include "text/decimal_utf16.h"
#include "text/utf8.h"

namespace {

// "2026-12-16 23:10:05 ": the local time, as the lab's clocks show it.
std::u16string Now() {
  SYSTEMTIME time{};
  GetLocalTime(&time);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u ", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
  return U16FromUtf8(text);
}

std::u16string Quoted(std::u16string_view text) {
  // Appended, not "text" + string: GCC 12 warns wrongly of overlapping copies.
  std::u16string quoted(1, u'"');
  quoted.append(text).push_back(u'"');
  return quoted;
}

}  // namespace

// The clock is read for each line, so the lines of one failure can show different seconds.
void ConsoleWatchReport::Line(ConsoleText& stream, std::u16string_view text) {
  stream.WriteLine(Now() + std::u16string(text));
}

void ConsoleWatchReport::Started(const std::vector<std::u16string>& folders, const WatchSettings& settings) {
  // Whole seconds, cut down: 1500 ms is kept as 1.
  rescanSeconds_ = settings.rescanMilliseconds / 1000;
  std::u16string names;
  for (const std::u16string& folder : folders) names += (names.empty() ? u"" : u", ") + folder;
  Line(out_, u"Watching " + names + (folders.size() == 1 ? u" and its subfolders" : u" and their subfolders") +
                 u": a project is converted once its files have stayed unchanged for " +
                 DecimalUtf16(static_cast<long long>(settings.settleMilliseconds / 1000)) +
                 u" s and no other program writes them. Ctrl+C stops.");
}

void ConsoleWatchReport::NoNotifications(std::u16string_view folder) {
  Line(out_, u"The folder " + Quoted(folder) + u" tells no changes; it is looked through every " +
                 DecimalUtf16(static_cast<long long>(rescanSeconds_)) + u" s.");
}

// The text file is told first whatever became of the picture. An empty picture path means there is
// nothing more to say, and a picture error goes to stderr without taking back the text's line.
void ConsoleWatchReport::Converted(std::u16string_view project, const ConvertedOutputs& outputs) {
  Line(out_, u"Wrote " + outputs.text);
  if (outputs.picture.empty()) return;
  if (outputs.pictureError.empty()) {
    Line(out_, u"Wrote " + outputs.picture);
    return;
  }
  Line(err_, u"error: the picture could not be written: " + U16FromUtf8(outputs.pictureError));
  Line(err_, u"  project: " + std::u16string(project));
  Line(err_, u"  picture: " + outputs.picture);
}

// The first line says what failed and the project always follows; the output, the detail and the
// file left behind are told only when filled.
void ConsoleWatchReport::FailureLines(std::u16string_view first, const ProjectFailure& failure) {
  Line(err_, first);
  Line(err_, u"  project: " + failure.project);
  if (!failure.output.empty()) Line(err_, u"  output: " + failure.output);
  if (!failure.detail.empty()) Line(err_, u"  " + failure.detail);
  if (!failure.unremoved.empty()) Line(err_, u"  " + failure.unremoved);
}

void ConsoleWatchReport::Failed(const ProjectFailure& failure) {
  FailureLines(u"error: " + failure.text, failure);
  Line(err_, u"  It is converted again once one of its files changes.");
}

namespace {

// "1 min", "2 min", "90 s": when a project is tried again.
std::u16string PauseText(std::uint64_t milliseconds) {
  // Rounded up, so that a pause is never told shorter than it is: 1 ms gives "1 s" and 59001 ms
  // gives 60 seconds, so "1 min", while 90000 ms stays "90 s" as it is no whole number of minutes.
  const std::uint64_t seconds = (milliseconds + 999) / 1000;
  if (seconds < 60 || seconds % 60 != 0) return DecimalUtf16(static_cast<long long>(seconds)) + u" s";
  return DecimalUtf16(static_cast<long long>(seconds / 60)) + u" min";
}

}  // namespace

// Gives a time, not a file change, as what brings the next try. Repeats are not filtered here:
// each call writes its lines, so keeping the promise made in the text rests with the caller.
void ConsoleWatchReport::FailedElsewhere(const ProjectFailure& failure, std::uint64_t pauseMilliseconds) {
  FailureLines(u"error: " + failure.text, failure);
  Line(err_, u"  It is tried again in " + PauseText(pauseMilliseconds) +
                 u" (then less and less often while this lasts; this is said again only if the cause changes).");
}

// No project is named, as the text speaks for them all; holding back repeats is up to the caller
// here too.
void ConsoleWatchReport::ConverterEnded(std::u16string_view text, std::uint64_t pauseMilliseconds) {
  Line(err_, u"error: " + std::u16string(text));
  Line(err_, u"  No project can be converted while this lasts; each is tried again in " + PauseText(pauseMilliseconds) +
                 u" (then less and less often). This is said again only if the cause changes.");
}

void ConsoleWatchReport::Crashed(const ProjectFailure& failure) {
  // The converter's own text says the program ends: only that converter
  // did; the watch goes on.
  FailureLines(u"error: " + failure.text, failure);
  Line(err_,
       u"  Only the converter of this project ended; the watch goes on, and converts this project again once "
       u"one of its files changes.");
}

// Goes to stdout, as an unfinished project is a state to wait out and not a failure.
void ConsoleWatchReport::Unfinished(std::u16string_view project, std::int32_t mode) {
  Line(out_, u"The project " + std::u16string(project) + u" has mode " + DecimalUtf16(mode) +
                 u": the acquisition software has not finished it. It is converted once it changes.");
}

// The loss of a folder goes to stderr but its return to stdout, so an outage is followed to its
// end only with both streams.
void ConsoleWatchReport::FolderLost(std::u16string_view folder, std::u16string_view problem) {
  Line(err_,
       u"The folder " + Quoted(folder) + u" cannot be reached: " + std::u16string(problem) + u". Waiting for it.");
}

void ConsoleWatchReport::FolderBack(std::u16string_view folder) {
  Line(out_, u"The folder " + Quoted(folder) + u" can be reached again; looking through it.");
}

void ConsoleWatchReport::SubfolderUnreadable(std::u16string_view folder, std::u16string_view problem) {
  Line(err_,
       u"The folder " + std::u16string(folder) + u" cannot be read and is passed over: " + std::u16string(problem));
}

void ConsoleWatchReport::SummaryNotWritten(std::u16string_view path, std::u16string_view text) {
  Line(err_, u"error: the summary could not be written: " + std::u16string(text));
  Line(err_, u"  file: " + std::u16string(path));
  Line(err_, u"  It is written again after the next conversions; this is said again only if the cause changes.");
}

void ConsoleWatchReport::SummaryWrittenAgain(std::u16string_view page) {
  Line(out_, u"The summary " + Quoted(page) + u" could be written again.");
}

// The counts come from the caller; nothing is tallied here.
void ConsoleWatchReport::Stopped(const WatchCounts& counts) {
  Line(out_, u"Stopped.");
  Line(out_, DecimalUtf16(counts.converted) + u" file(s) converted, " + DecimalUtf16(counts.failed) + u" failed");
}

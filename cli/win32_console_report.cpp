#include "cli/win32_console_report.h"

#include "conversion/run_times.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"

// The text file, then its picture, or why the picture could not be written;
// on request, where the time went (on the error stream, apart from the log).
void ConsoleReport::Converted(std::u16string_view project, const ConvertedOutputs& outputs) {
  host_.ClearProgressLine();
  out_.WriteLine(u"Wrote " + outputs.text);
  if (!outputs.picture.empty()) {
    if (outputs.pictureError.empty()) {
      out_.WriteLine(u"Wrote " + outputs.picture);
    } else {
      err_.WriteLine(u"vantorel-cli: error: the picture could not be written: " + U16FromUtf8(outputs.pictureError));
      err_.WriteLine(u"  project: " + std::u16string(project));
      err_.WriteLine(u"  picture: " + outputs.picture);
    }
  }
  if (outputs.times) err_.WriteLine(U16FromUtf8(RunTimesLine(*outputs.times)));
}

// The error, the project, for an output error the output file and what the
// code means there, and an incomplete file the run could not remove.
void ConsoleReport::Failed(const ProjectFailure& failure) {
  host_.ClearProgressLine();
  err_.WriteLine(u"vantorel-cli: error: " + failure.text);
  err_.WriteLine(u"  project: " + failure.project);
  if (!failure.output.empty()) err_.WriteLine(u"  output: " + failure.output);
  if (!failure.detail.empty()) err_.WriteLine(u"  " + failure.detail);
  if (!failure.unremoved.empty()) err_.WriteLine(u"vantorel-cli: " + failure.unremoved);
}

void ConsoleReport::StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                                  std::u16string_view unremoved) {
  host_.ClearProgressLine();
  err_.WriteLine(u"vantorel-cli: stopped: the project " + std::u16string(project) + u" has mode " + DecimalUtf16(mode) +
                 u", which ends the conversion; it and the " + DecimalUtf16(static_cast<long long>(after)) +
                 u" project(s) after it were not converted.");
  if (!unremoved.empty()) err_.WriteLine(u"vantorel-cli: " + std::u16string(unremoved));
}

void ConsoleReport::Interrupted(std::u16string_view project, std::u16string_view unremoved) {
  host_.ClearProgressLine();
  if (project.empty()) {
    err_.WriteLine(u"vantorel-cli: interrupted.");
  } else if (!unremoved.empty()) {
    err_.WriteLine(u"vantorel-cli: interrupted while converting " + std::u16string(project) + u".");
    err_.WriteLine(u"vantorel-cli: " + std::u16string(unremoved));
  } else {
    err_.WriteLine(u"vantorel-cli: interrupted while converting " + std::u16string(project) +
                   u"; its incomplete output was removed.");
  }
}

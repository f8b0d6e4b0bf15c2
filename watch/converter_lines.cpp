/*
 * Turns conversion events into tab-separated lines and such lines back into outcomes. The writing
 * side cleans each text with Field, joins the fields with Line and hands the result to `write_`;
 * the reading side cuts a line with Split and picks its fields by position. The two sides share
 * nothing but that order of fields, so a change to one needs the same change in the other.
 * Projects that no line told of get their outcomes from UntoldOutcomes.
 */
#include "watch/converter_lines.h"

#include <charconv>

#include "text/utf8.h"

namespace {

// Works on the UTF-8 bytes: those of a multi-byte character are all 0x80 or above, so a tab or
// line end found here is a real one. Each is replaced by one space, which keeps the length.
std::string Field(std::u16string_view text) {
  std::string bytes = Utf8FromUtf16(text);
  for (char& c : bytes) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return bytes;
}

// The first field must not be empty, or its tab would be left out and the fields would shift; the
// callers pass the event's word there. Later empty fields keep their place: "crashed", "p", "",
// "u" gives two tabs in a row between p and u.
std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += '\t';
    line += field;
  }
  return line;
}

// Answers at least one field, even for an empty line, so that fields[0] can be read without a
// check. "a\t\tb" gives "a", "" and "b". The fields are views into `line` and must not outlive it.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// A missing field reads as empty, so a line with fewer fields is still accepted.
std::u16string Text(const std::vector<std::string_view>& fields, std::size_t index) {
  return index < fields.size() ? U16FromUtf8(fields[index]) : std::u16string();
}

}  // namespace

void ConverterLinesReport::Converted(std::u16string_view project, const ConvertedOutputs& outputs) {
  // The picture's error is UTF-8 already; it goes through UTF-16 because Field takes that.
  write_(Line({"converted", Field(project), Field(outputs.text), Field(outputs.picture),
               Field(U16FromUtf8(outputs.pictureError))}));
}

void ConverterLinesReport::Failed(const ProjectFailure& failure) {
  write_(Line({"failed", Field(failure.project), Field(failure.text), Field(failure.output), Field(failure.detail),
               Field(failure.unremoved)}));
}

void ConverterLinesReport::Crashed(const ProjectFailure& failure) {
  // Output and detail are left out here, so the unremoved text is field 3, against field 5 in a
  // "failed" line.
  write_(Line({"crashed", Field(failure.project), Field(failure.text), Field(failure.unremoved)}));
}

void ConverterLinesReport::StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t,
                                         std::u16string_view) {
  write_(Line({"unfinished", Field(project), std::to_string(mode)}));
}

void ConverterLinesReport::Progress() { write_("progress"); }

void ConverterLinesReport::Interrupted(std::u16string_view project, std::u16string_view) {
  write_(Line({"interrupted", Field(project)}));
}

// `interrupted` is set but not cleared here, so one flag can be kept over many lines.
std::optional<WatchOutcome> OutcomeOfLine(std::string_view line, bool& interrupted) {
  const std::vector<std::string_view> fields = Split(line);
  WatchOutcome outcome;
  outcome.project = Text(fields, 1);
  const std::string_view kind = fields[0];
  if (kind == "converted") {
    outcome.kind = WatchOutcome::Kind::kConverted;
    outcome.outputs = {.text = Text(fields, 2),
                       .picture = Text(fields, 3),
                       .pictureError = fields.size() > 4 ? std::string(fields[4]) : std::string()};
  } else if (kind == "failed" || kind == "crashed") {
    const bool crashed = kind == "crashed";
    outcome.kind = crashed ? WatchOutcome::Kind::kCrashed : WatchOutcome::Kind::kFailed;
    outcome.failure = {.project = outcome.project,
                       .text = Text(fields, 2),
                       .output = crashed ? u"" : Text(fields, 3),
                       .detail = crashed ? u"" : Text(fields, 4),
                       .unremoved = Text(fields, crashed ? 3 : 5)};
  } else if (kind == "unfinished") {
    outcome.kind = WatchOutcome::Kind::kUnfinished;
    const std::string_view mode = fields.size() > 2 ? fields[2] : std::string_view();
    // Text that is no number, or a missing field, leaves the mode at its initial value.
    std::from_chars(mode.data(), mode.data() + mode.size(), outcome.mode);
  } else {
    if (kind == "interrupted") interrupted = true;
    return std::nullopt;
  }
  return outcome;
}

bool IsConverterLine(std::string_view line) {
  // The whole first field has to match: an error text such as "failed to open" has no tab after
  // "failed" and is not taken for a converter line.
  const std::string_view kind = line.substr(0, line.find('\t'));
  for (const std::string_view known : {"converted", "failed", "crashed", "unfinished", "interrupted", "progress"}) {
    if (kind == known) return true;
  }
  return false;
}

std::vector<WatchOutcome> UntoldOutcomes(const std::vector<std::u16string>& projects, std::size_t told,
                                         const std::optional<WatchOutcome>& firstFailed) {
  std::vector<WatchOutcome> outcomes;
  // With 5 projects and `told` 2, projects 2, 3 and 4 get an outcome, and project 2 takes the
  // failure if one is given. When all were told, the result is empty.
  for (std::size_t i = told; i < projects.size(); ++i) {
    WatchOutcome outcome{.kind = WatchOutcome::Kind::kNotConverted, .project = projects[i]};
    if (i == told && firstFailed) {
      outcome.kind = firstFailed->kind;
      outcome.failure = firstFailed->failure;
      // The given failure may not name this project, so the name is put in from the list.
      outcome.failure.project = projects[i];
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

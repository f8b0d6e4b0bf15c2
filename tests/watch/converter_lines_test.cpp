// The lines between the watch and the converter processes it starts: what
// the converter writes reads back as the same outcome, and what no line
// told of at the converter's end.
#include "watch/converter_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Five events go out through the callback as one line each, and four outcomes come back: an
// interruption is no outcome of a project, it only sets the flag.
TEST(ConverterLines, EachEventReadsBackAsItsOutcome) {
  std::vector<std::string> lines;
  ConverterLinesReport report([&lines](const std::string& line) { lines.push_back(line); });
  report.Converted(
      u"D:\\lab\\a.cpr",
      {.text = u"D:\\lab\\a.ctf", .picture = u"D:\\lab\\a.ctf.png", .pictureError = "Erreur E/S 32 (code 32)"});
  report.Failed({.project = u"D:\\lab\\b.cpr",
                 .text = u"Acc\u00e8s au fichier refus\u00e9 (code 5)",
                 .output = u"D:\\lab\\b.ctf",
                 .detail = u"A detail\twith a tab\r\nand a line end",
                 .unremoved = u""});
  report.Crashed({.project = u"D:\\lab\\c.cpr", .text = u"crashed", .output = {}, .detail = {}, .unremoved = u"kept"});
  report.StoppedOnMode(u"D:\\lab\\d.cpr", 1, 3, u"");
  report.Interrupted(u"D:\\lab\\e.cpr", u"");
  // Still five, although the detail of b.cpr holds a line end: a raw one would break the rule of
  // one event to a line.
  ASSERT_EQ(lines.size(), 5u);

  bool interrupted = false;
  std::vector<WatchOutcome> outcomes;
  for (const std::string& line : lines) {
    // The flag is passed by reference and outlives the loop, so the interrupted line can set it
    // while giving an empty optional.
    if (auto outcome = OutcomeOfLine(line, interrupted)) outcomes.push_back(*outcome);
  }
  EXPECT_TRUE(interrupted);
  // An assertion, not an expectation: the indexing below would read past the end of a shorter
  // list.
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].kind, WatchOutcome::Kind::kConverted);
  EXPECT_EQ(outcomes[0].outputs.text, u"D:\\lab\\a.ctf");
  EXPECT_EQ(outcomes[0].outputs.picture, u"D:\\lab\\a.ctf.png");
  EXPECT_EQ(outcomes[0].outputs.pictureError, "Erreur E/S 32 (code 32)");
  EXPECT_EQ(outcomes[1].kind, WatchOutcome::Kind::kFailed);
  EXPECT_EQ(outcomes[1].failure.text, u"Acc\u00e8s au fichier refus\u00e9 (code 5)");
  EXPECT_EQ(outcomes[1].failure.output, u"D:\\lab\\b.ctf");
  // The tab, the CR and the LF each become one space, hence one space after "detail" and two
  // before "and".
  EXPECT_EQ(outcomes[1].failure.detail, u"A detail with a tab  and a line end") << "one line, one field";
  EXPECT_EQ(outcomes[2].kind, WatchOutcome::Kind::kCrashed);
  EXPECT_EQ(outcomes[2].failure.unremoved, u"kept");
  EXPECT_EQ(outcomes[3].kind, WatchOutcome::Kind::kUnfinished);
  EXPECT_EQ(outcomes[3].mode, 1);
  EXPECT_FALSE(OutcomeOfLine("some other text on the converter's output", interrupted));
}

// The second argument is how many projects, counted from the front, already had their line: with 1
// of 3 told, b.cpr and c.cpr are left.
TEST(ConverterLines, WhatNoLineToldOf) {
  const std::vector<std::u16string> projects = {u"a.cpr", u"b.cpr", u"c.cpr"};
  using Kind = WatchOutcome::Kind;
  // Ended by itself (after a crash it reported, or stopped): not converted.
  for (const WatchOutcome& outcome : UntoldOutcomes(projects, 1, std::nullopt)) {
    EXPECT_EQ(outcome.kind, Kind::kNotConverted);
  }
  // Ended without a word, or never started: the project it was on failed.
  WatchOutcome ended{.kind = Kind::kConverterEnded};
  // Only the kind and the text are given; the project names checked below are filled in by
  // UntoldOutcomes.
  ended.failure.text = u"The converter ended (code 9).";
  const std::vector<WatchOutcome> outcomes = UntoldOutcomes(projects, 1, ended);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].project, u"b.cpr");
  EXPECT_EQ(outcomes[0].kind, Kind::kConverterEnded);
  EXPECT_EQ(outcomes[0].failure.project, u"b.cpr");
  EXPECT_EQ(outcomes[0].failure.text, u"The converter ended (code 9).");
  // The converter's end is charged to the first untold project alone; those after it were not
  // reached and carry no failure.
  EXPECT_EQ(outcomes[1].project, u"c.cpr");
  EXPECT_EQ(outcomes[1].kind, Kind::kNotConverted);
}

TEST(ConverterLines, TheConvertersOwnLinesAreToldFromWhatElseItWrote) {
  EXPECT_TRUE(IsConverterLine("progress"));
  EXPECT_TRUE(IsConverterLine("converted\ta.cpr\ta.ctf"));
  EXPECT_TRUE(IsConverterLine("interrupted\t"));
  EXPECT_FALSE(IsConverterLine("vantorel-cli: error: the core library cannot be loaded"));
  // The word alone is not enough: a tab, not a space, must part it from its fields.
  EXPECT_FALSE(IsConverterLine("converted a.cpr"));
}

}  // namespace

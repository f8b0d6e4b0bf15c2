// The summary as CSV, whole, for the sample rows: the byte-order mark, the
// heading, quoting, every status, a row without figures, the figures as the
// page rounds them; and the CSV file's name beside the page.
#include "summary/summary_csv.h"

#include <gtest/gtest.h>

#include "tests/summary/sample_rows.h"

namespace {

TEST(SummaryCsv, TheSampleRows) {
  EXPECT_EQ(SummaryCsv(SampleRows()),
            "\xef\xbb\xbf"
            "Project,Folder,Status,Message,X cells,Y cells,X step,Y step,Points,Indexed (%),Phases,"
            "Mean band contrast,Mean MAD,.ctf size (bytes),.ctf time,.ctf file,Picture\r\n"
            // Spaces, #, &, ' and % need no quotes.
            "a & b's 100%.cpr,C:\\maps\\night #1,Converted,,300,200,0.5,0.5,60000,75.0,"
            "Iron bcc 75.0%; <b>bold</b> 0.0%,123.5,0.513,12345678,2026-12-18 07:21:49,"
            "C:\\maps\\night #1\\a & b's 100%.ctf,C:\\maps\\night #1\\a & b's 100%.ctf.png\r\n"
            // A comma and quotes: quoted, quotes doubled; no mean MAD.
            "\"x, \"\"y\"\".cpr\",C:\\maps\\\xe6\x97\xa5\xe6\x9c\xac,Up to date,,300,200,0.5,0.25,60000,25.0,"
            "Iron bcc 75.0%; <b>bold</b> 0.0%,123.5,,100,2026-12-17 23:00:00,"
            "\"C:\\maps\\\xe6\x97\xa5\xe6\x9c\xac\\x, \"\"y\"\".ctf\",\"C:\\maps\\\xe6\x97\xa5\xe6\x9c\xac\\x, "
            "\"\"y\"\".ctf.png\"\r\n"
            // A message over two lines, quoted; no figures, no files.
            "broken.cpr,C:\\maps,Failed,\"The project file is damaged: <line 3> & more\r\nsecond line\","
            ",,,,,,,,,,,,\r\n"
            // A name a spreadsheet would take for a formula.
            "'=crash.cpr,D:\\other,Crashed,The core library crashed,,,,,,,,,,,,,\r\n"
            "stopped.cpr,\\\\server\\share,Stopped,,,,,,,,,,,,,,\r\n"
            "waiting.cpr,C:\\maps,Waiting,,,,,,,,,,,,,,\r\n");
}

TEST(SummaryCsv, AnEmptySummaryHasItsHeading) {
  const std::string csv = SummaryCsv({});
  EXPECT_EQ(csv.substr(0, 11), "\xef\xbb\xbfProject,");
  EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
}

TEST(SummaryCsv, BesideThePage) {
  EXPECT_EQ(SummaryCsvPath(u"C:\\maps\\night.html"), u"C:\\maps\\night.csv");
  EXPECT_EQ(SummaryCsvPath(u"C:\\maps.v2\\night"), u"C:\\maps.v2\\night.csv");
  EXPECT_EQ(SummaryCsvPath(u"\\\\s\\h\\a.b.htm"), u"\\\\s\\h\\a.b.csv");
}

}  // namespace

// The summary page for the sample rows: each row's cells, escaped and
// linked; nothing the page needs from elsewhere. What the page does in a
// browser (sorting, the filter, the marks, the pictures) is checked in one
// by tests/support/browser_check.py (summary_browser_check).
#include "summary/summary_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/summary/sample_rows.h"

namespace {

// The page's table rows, one a line, as the page writes them.
std::vector<std::string> TableRows(const std::string& page) {
  std::vector<std::string> rows;
  const std::size_t body = page.find("<tbody>");
  for (std::size_t at = page.find("<tr>", body); at != std::string::npos; at = page.find("<tr>", at + 1)) {
    rows.push_back(page.substr(at, page.find("</tr>", at) - at));
  }
  return rows;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SummaryPage, EachRowsCellsEscapedAndLinked) {
  const std::string page = SummaryPageHtml(SampleRows(), u"C:\\maps\\night.html", u"2026-12-18 07:30:00");
  const std::vector<std::string> rows = TableRows(page);
  ASSERT_EQ(rows.size(), 6u);

  // Names with spaces, #, &, ' and %: links encoded, texts escaped whole.
  const std::string& first = rows[0];
  EXPECT_TRUE(Has(
      first, "<td class=\"picture\"><a href=\"night%20%231/a%20%26%20b%27s%20100%25.ctf.png\"><img loading=\"lazy\""))
      << first;
  EXPECT_TRUE(Has(first, "alt=\"Picture of a &amp; b&#39;s 100%.cpr\""));
  EXPECT_TRUE(Has(first,
                  "<td class=\"project\"><a href=\"night%20%231/a%20%26%20b%27s%20100%25.ctf\">"
                  "a &amp; b&#39;s 100%.cpr</a></td>"));
  EXPECT_TRUE(Has(first, "<td class=\"folder\">C:\\maps\\night #1</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"status\">Converted</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"grid\" data-v=\"60000\">300 \xc3\x97 200</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"step\" data-v=\"0.5\">0.5</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"points\" data-v=\"60000\">60000</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"indexed\" data-v=\"0.75\">75.0%</td>"));
  // A phase named as HTML shows its characters.
  EXPECT_TRUE(Has(first, "<div>&lt;b&gt;bold&lt;/b&gt; <span class=\"share\">0.0%</span></div>"));
  EXPECT_TRUE(Has(first, "<td class=\"contrast\" data-v=\"123.456\">123.5</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"mad\" data-v=\"0.5126\">0.513</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"size\" data-v=\"12345678\">11.8 MB</td>"));
  EXPECT_TRUE(Has(first, "<td class=\"time\">2026-12-18 07:21:49</td>"));

  // Beyond ASCII, a comma and quotes; steps that differ; no mean MAD.
  const std::string& second = rows[1];
  EXPECT_TRUE(Has(second, "href=\"%E6%97%A5%E6%9C%AC/x%2C%20%22y%22.ctf\">x, &quot;y&quot;.cpr</a>")) << second;
  EXPECT_TRUE(Has(second, "<td class=\"status\">Up to date</td>"));
  EXPECT_TRUE(Has(second, "<td class=\"step\" data-v=\"0.5\">0.5 \xc3\x97 0.25</td>"));
  EXPECT_TRUE(Has(second, "<td class=\"mad\"></td>"));
  EXPECT_TRUE(Has(second, "<td class=\"size\" data-v=\"100\">100 bytes</td>"));

  // A failure: its message escaped; no .ctf file, so a plain name; no
  // picture; no figures, so no numbers to sort by.
  const std::string& failed = rows[2];
  EXPECT_TRUE(Has(failed, "<td class=\"picture\"></td><td class=\"project\">broken.cpr</td>")) << failed;
  EXPECT_TRUE(Has(failed,
                  "<td class=\"status\">Failed<div class=\"message\">The project file is damaged: "
                  "&lt;line 3&gt; &amp; more\r\nsecond line</div></td>"));
  EXPECT_FALSE(Has(failed, "data-v"));

  EXPECT_TRUE(Has(rows[3], "<td class=\"status\">Crashed<div class=\"message\">The core library crashed</div>"));
  EXPECT_TRUE(Has(rows[4], "<td class=\"folder\">\\\\server\\share</td><td class=\"status\">Stopped</td>"));
  EXPECT_TRUE(Has(rows[5], "<td class=\"status\">Waiting</td>"));

  // The page's own parts: its CSV beside it, when it was made, a heading row.
  EXPECT_TRUE(Has(page,
                  "6 projects (1 converted, 1 up to date, 1 failed, 1 crashed, 1 stopped, 1 waiting), made 2026-12-18 "
                  "07:30:00. <a href=\"night.csv\">"));
  EXPECT_TRUE(Has(page,
                  "<thead><tr><th data-col=\"picture\">Picture</th><th data-col=\"project\" "
                  "data-sort=\"text\">Project</th>"));
  // Nothing unescaped from a file.
  EXPECT_FALSE(Has(page, "<b>bold"));
  EXPECT_FALSE(Has(page, "<line 3>"));
}

TEST(SummaryPage, NeedsNothingFromElsewhere) {
  const std::string page = SummaryPageHtml(SampleRows(), u"C:\\maps\\night.html", u"");
  for (const char* outside : {"http:", "https:", "//cdn", "<link", "@import", "url(", "<script src", "@font-face"}) {
    EXPECT_FALSE(Has(page, outside)) << outside;
  }
  EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_TRUE(Has(page, "<meta charset=\"utf-8\">"));
  // The controls are hidden until the script shows them.
  EXPECT_TRUE(Has(page, "<div id=\"controls\" hidden>"));
}

TEST(SummaryPage, AnEmptySummaryIsAPageWithItsHeading) {
  const std::string page = SummaryPageHtml({}, u"\\\\server\\share\\maps\\summary.html", u"2026-12-18 07:30:00");
  EXPECT_TRUE(TableRows(page).empty());
  EXPECT_TRUE(Has(page, "0 projects"));
  EXPECT_TRUE(Has(page, "<thead>"));
}

}  // namespace

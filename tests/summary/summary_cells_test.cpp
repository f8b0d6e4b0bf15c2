// The figures as the page and the CSV file show them: sizes at the units'
// edges, shares and means rounded, names from a file made valid UTF-8.
#include "summary/summary_cells.h"

#include <gtest/gtest.h>

namespace {

TEST(SummaryCells, SizesAtTheUnitsEdges) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},        {1, "1 byte"},          {1023, "1023 bytes"},
      {1024, "1.0 KB"},      {1536, "1.5 KB"},       {1048575, "1.0 MB"},  // not "1024.0 KB"
      {12345678, "11.8 MB"}, {1073741824, "1.0 GB"}, {~std::uint64_t{0}, "16777216.0 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(SummaryCells, FiguresRounded) {
  EXPECT_EQ(PercentText(0.75), "75.0");
  EXPECT_EQ(PercentText(0.99996), "100.0");
  EXPECT_EQ(PercentText(0), "0.0");
  EXPECT_EQ(BandContrastText(92.857), "92.9");
  EXPECT_EQ(MadText(0.5126), "0.513");
  EXPECT_EQ(FigureText(0.5), "0.5");
  EXPECT_EQ(FigureText(1e-05), "1e-05");
  EXPECT_EQ(StatusText(SummaryStatus::UpToDate), std::string("Up to date"));

  SummaryFigures figures;
  EXPECT_EQ(PhasesText(figures), "");
  figures.phases = {{"Iron bcc", 3, 0.75}, {"bad \xff byte", 1, 0.25}};
  EXPECT_EQ(PhasesText(figures), "Iron bcc 75.0%; bad \xef\xbf\xbd byte 25.0%");
}

}  // namespace

// A map's figures read back from its picture: the figures' chunk found from
// the file's first bytes (whole, cut short, damaged, among other chunks),
// and its lines made numbers again for a hand-computed map.
#include "picture/map_figures_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "picture/map_figures.h"
#include "picture/png_file.h"

namespace {

// Three phases, one of them without points; a name with `=` and one beyond
// ASCII; unindexed points, a phase number outside the list, a NaN MAD.
MapFigures SmallMap() {
  MapFigures figures(
      MapDescription{5, 2, 1.5, 0.25, u"a=b.cpr", {{u"Fe=\u03b1", 11}, {u"\u77f3\u82f1", 7}, {u"None", 1}}});
  const struct {
    std::int32_t phase, bandContrast;
    double mad;
  } points[] = {{1, 100, 0.5}, {1, 200, 0.25}, {2, 60, std::numeric_limits<double>::quiet_NaN()},
                {0, 10, 3},    {0, 20, 3},     {9, 40, 1.5},
                {1, 0, 0.75},  {0, 30, 3},     {2, 300, 1},
                {1, 50, 0.5}};
  for (const auto& p : points) figures.Add(p.phase, p.bandContrast, p.mad);
  return figures;
}

TEST(MapFiguresReader, ReadsBackTheFiguresOfAMap) {
  const std::optional<SummaryFigures> figures = ParseFigures(SmallMap().Text("1.2.3"));
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->xCells, 5);
  EXPECT_EQ(figures->yCells, 2);
  EXPECT_EQ(figures->xStep, 1.5);
  EXPECT_EQ(figures->yStep, 0.25);
  EXPECT_EQ(figures->points, 10u);
  ASSERT_EQ(figures->phases.size(), 3u);
  EXPECT_EQ(figures->phases[0].name, "Fe=\xce\xb1");
  EXPECT_EQ(figures->phases[0].points, 4u);
  EXPECT_EQ(figures->phases[0].share, 0.4);
  EXPECT_EQ(figures->phases[1].name, "\xe7\x9f\xb3\xe8\x8b\xb1");
  EXPECT_EQ(figures->phases[1].points, 2u);
  EXPECT_EQ(figures->phases[1].share, 0.2);
  EXPECT_EQ(figures->phases[2].name, "None");
  EXPECT_EQ(figures->phases[2].points, 0u);
  EXPECT_EQ(figures->phases[2].share, 0);
  EXPECT_DOUBLE_EQ(figures->indexedShare, 0.7);  // 3 of 10 unindexed; the phase outside the list counts
  ASSERT_TRUE(figures->meanBandContrast);
  // 100 + 200 + 60 + 40 + 0 + 255 (300 clamped) + 50 over 7, in 6 digits
  EXPECT_EQ(*figures->meanBandContrast, 100.714);
  ASSERT_TRUE(figures->meanMad);
  EXPECT_EQ(*figures->meanMad, 0.75);  // 4.5 over 6: the NaN left out

  // No points: no means, nothing indexed.
  const std::optional<SummaryFigures> empty =
      ParseFigures(MapFigures(MapDescription{3, 1, 1, 1, u"e.cpr", {}}).Text("1"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->points, 0u);
  EXPECT_EQ(empty->indexedShare, 0);
  EXPECT_FALSE(empty->meanBandContrast);
  EXPECT_FALSE(empty->meanMad);
}

TEST(MapFiguresReader, RefusesTextsThatAreNotAMapsFigures) {
  const std::string good = "xcells=4\nycells=2\npoints=8\nunindexed.share=0.5\n";
  ASSERT_TRUE(ParseFigures(good));
  // Names of later versions, lines without `=`, CR LF line ends and a
  // missing last line end are taken.
  EXPECT_TRUE(ParseFigures("future.figure=abc\nno equals sign\n" + good));
  EXPECT_TRUE(ParseFigures("xcells=4\r\nycells=2\r\npoints=8\r\nunindexed.points=4"));
  const struct {
    const char* why;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"no grid", "points=8\nunindexed.share=0.5\n"},
      {"no ycells", "xcells=4\npoints=8\nunindexed.share=0.5\n"},
      {"no points", "xcells=4\nycells=2\nunindexed.share=0.5\n"},
      {"no unindexed figure", "xcells=4\nycells=2\npoints=8\n"},
      {"cells not a number", good + "xcells=four\n"},
      {"negative cells", good + "ycells=-2\n"},
      {"points with a sign", good + "points=-8\n"},
      {"trailing characters", good + "points=8x\n"},
      {"empty number", good + "xstep=\n"},
      {"step not finite", good + "xstep=inf\n"},
      {"step NaN", good + "ystep=nan\n"},
      {"share above 1", good + "phase.1.share=1.5\n"},
      {"unindexed share below 0", good + "unindexed.share=-0.1\n"},
      {"more unindexed points than points", "xcells=4\nycells=2\npoints=8\nunindexed.points=9\n"},
      {"mean not a number", good + "indexed.mean_mad=x\n"},
      {"phase points not a number", good + "phase.2.points=many\n"},
      {"points beyond 64 bits", good + "points=18446744073709551616\n"},
  };
  for (const auto& c : bad) EXPECT_FALSE(ParseFigures(c.text)) << c.why;
}

TEST(MapFiguresReader, FindsTheFiguresFromTheFilesFirstBytes) {
  const std::string text = SmallMap().Text("1");
  // Another text chunk before the figures, which is passed over.
  const std::string file = PngFileOf(PictureImage(3, 2), {{"Comment", "x"}, {kFiguresKeyword, text}});
  std::string found;
  ASSERT_EQ(FindFiguresText(file, found), FiguresScan::Found);
  EXPECT_EQ(found, text);

  // Every shorter start of the file up to the figures' chunk's end asks for
  // more (the signature's start too); none is read beyond the view, which
  // AddressSanitizer sees in a copy of exactly that size.
  const std::size_t figuresEnd = file.find("IDAT") - 4;
  for (std::size_t size = 0; size < figuresEnd; ++size) {
    const std::string start = file.substr(0, size);
    std::string none;
    ASSERT_EQ(FindFiguresText(start, none), FiguresScan::NeedMore) << size;
  }
  EXPECT_EQ(FindFiguresText(file.substr(0, figuresEnd), found), FiguresScan::Found);

  // A picture without figures, or with another program's text only.
  EXPECT_EQ(FindFiguresText(PngFileOf(PictureImage(2, 2)), found), FiguresScan::Absent);
  EXPECT_EQ(FindFiguresText(PngFileOf(PictureImage(2, 2), {{"Vantorel2", text}}), found), FiguresScan::Absent);

  // A damaged CRC or text.
  std::string badCrc = file;
  badCrc[figuresEnd - 1] ^= 1;
  EXPECT_EQ(FindFiguresText(badCrc, found), FiguresScan::Absent);
  std::string badText = file;
  badText[figuresEnd - 10] ^= 1;
  EXPECT_EQ(FindFiguresText(badText, found), FiguresScan::Absent);

  // Not a PNG file, from its first byte.
  EXPECT_EQ(FindFiguresText("GIF89a", found), FiguresScan::NotPng);
  EXPECT_EQ(FindFiguresText(std::string("\x89PNX\r\n\x1a\n", 8), found), FiguresScan::NotPng);
  EXPECT_EQ(FindFiguresText(std::string("\x88", 1), found), FiguresScan::NotPng);
}

TEST(MapFiguresReader, ChunkLengthsBeyondTheViewOrPngsLimit) {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const auto chunkHead = [](std::uint32_t length, const char* type) {
    std::string head;
    for (int shift = 24; shift >= 0; shift -= 8) head += static_cast<char>(length >> shift & 0xFF);
    return head + type;
  };
  std::string found;
  // Above 2^31 - 1: not a PNG chunk.
  EXPECT_EQ(FindFiguresText(signature + chunkHead(0x80000000u, "iTXt"), found), FiguresScan::Absent);
  EXPECT_EQ(FindFiguresText(signature + chunkHead(0xFFFFFFFFu, "tEXt"), found), FiguresScan::Absent);
  // The largest length: the figures' chunk or the next chunk lies beyond the view.
  EXPECT_EQ(FindFiguresText(signature + chunkHead(0x7FFFFFFFu, "iTXt") + "Vantorel", found), FiguresScan::NeedMore);
  EXPECT_EQ(FindFiguresText(signature + chunkHead(0x7FFFFFFFu, "tEXt"), found), FiguresScan::NeedMore);
  // An iTXt chunk of the keyword but compressed, or cut before its text:
  // not the figures; the pixels then end the search.
  for (const std::string& data : {std::string("Vantorel\0\1\0\0\0x", 14), std::string("Vantorel\0\0\0", 11)}) {
    std::string chunk = chunkHead(static_cast<std::uint32_t>(data.size()), "iTXt") + data + "CRC!";
    EXPECT_EQ(FindFiguresText(signature + chunk + chunkHead(0, "IDAT") + "CRC!", found), FiguresScan::Absent);
  }
}

}  // namespace

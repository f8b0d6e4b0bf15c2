// The picture's PNG file read back by an independent reader
// (tests/support/png_decoder.h): the same pixels for images of any size and
// with rows deflated beforehand (on the deflater's thread), the map's
// figures from its text chunk.
#include "picture/png_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picture/map_figures.h"
#include "picture/row_deflater.h"
#include "tests/support/png_decoder.h"

namespace {

// A pattern that changes along rows and down them, with flat runs as the
// panels have.
PictureImage Pattern(std::int32_t width, std::int32_t height) {
  PictureImage image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      image.Set(x, y,
                {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>((x / 5) * 31),
                 static_cast<std::uint8_t>(y * 13 ^ x)});
    }
  }
  return image;
}

TEST(PicturePng, DecodesToTheSamePixels) {
  // 1 x 1; odd widths; rows of 3, 15 and 21 bytes (not multiples of 4,
  // where the image pads them); the largest picture three 1024-pixel panels
  // make.
  const struct {
    std::int32_t width, height;
  } sizes[] = {{1, 1}, {3, 5}, {5, 3}, {7, 2}, {1, 300}, {301, 1}, {3152, 1300}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const PictureImage image = Pattern(size.width, size.height);
    const DecodedPng png = DecodePng(PngFileOf(image));
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, size.width);
    ASSERT_EQ(png.height, size.height);
    EXPECT_TRUE(png.texts.empty());
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = 0; x < size.width; ++x) {
        const Rgb c = image.At(x, y);
        ASSERT_EQ(png.At(x, y), std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue) << x << ", " << y;
      }
    }
  }
}

// Rows deflated beforehand (as a picture's panels are while the map is
// read) and the rest deflated around them make one stream of the same
// pixels, wherever the pieces lie: none, all the rows, a single row, two
// pieces side by side, the first rows, the last ones, pieces with rows
// between.
TEST(PicturePng, RowsDeflatedBeforehandDecodeToTheSamePixels) {
  const PictureImage image = Pattern(37, 200);
  const std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> layouts = {
      {}, {{0, 200}}, {{5, 6}}, {{0, 64}, {64, 128}}, {{136, 200}}, {{10, 74}, {100, 164}, {199, 200}}};
  for (const auto& layout : layouts) {
    std::vector<DeflatedRows> pieces;
    std::string trace;
    for (const auto& [first, end] : layout) {
      pieces.push_back(DeflateRows(image, first, end));
      trace += " [" + std::to_string(first) + ", " + std::to_string(end) + ")";
    }
    SCOPED_TRACE("pieces" + trace);
    const std::string file = PngFileOf(image, {}, pieces);
    EXPECT_EQ(file, PngFileOf(image, {}, pieces));  // nothing but the pieces and the pixels counts
    const DecodedPng png = DecodePng(file);
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.height, 200);
    for (std::int32_t y = 0; y < 200; ++y) {
      for (std::int32_t x = 0; x < 37; ++x) {
        const Rgb c = image.At(x, y);
        ASSERT_EQ(png.At(x, y), std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue) << x << ", " << y;
      }
    }
  }
}

// Pieces handed to the deflater's thread faster than it deflates them: the
// ones still waiting at the end are deflated beside it, and all come back
// in their rows' order, each as DeflateRows makes it. A deflater dropped
// without finishing (a stopped map) ends with its thread.
TEST(PicturePng, TheDeflatersPiecesComeBackInOrder) {
  const PictureImage image = Pattern(301, 400);
  {
    RowDeflater deflater(image);
    for (std::int32_t first = 0; first < 400; first += 20) deflater.Deflate(first, first + 20);
    const std::vector<DeflatedRows> pieces = deflater.Finish();
    ASSERT_EQ(pieces.size(), 20u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto first = static_cast<std::int32_t>(20 * i);
      EXPECT_EQ(pieces[i].first, first);
      EXPECT_EQ(pieces[i].bytes, DeflateRows(image, first, first + 20).bytes) << first;
    }
    EXPECT_EQ(DecodePng(PngFileOf(image, {}, pieces)).error, "");
  }
  {
    RowDeflater stopped(image);
    for (std::int32_t first = 0; first < 400; first += 20) stopped.Deflate(first, first + 20);
  }
  EXPECT_TRUE(RowDeflater(image).Finish().empty());  // nothing handed over
}

TEST(PicturePng, RowsDeflatedOutOfOrderOrOfAnotherImageAreRefused) {
  const PictureImage image = Pattern(9, 20);
  EXPECT_THROW(DeflateRows(image, 5, 5), std::logic_error);
  EXPECT_THROW(DeflateRows(image, 10, 21), std::logic_error);
  EXPECT_THROW(PngFileOf(image, {}, {DeflateRows(image, 10, 20), DeflateRows(image, 0, 10)}), std::logic_error);
  EXPECT_THROW(PngFileOf(image, {}, {DeflateRows(image, 0, 10), DeflateRows(image, 5, 15)}), std::logic_error);
  EXPECT_THROW(PngFileOf(image, {}, {DeflateRows(Pattern(8, 20), 0, 10)}), std::logic_error);
  EXPECT_THROW(PngFileOf(Pattern(9, 15), {}, {DeflateRows(image, 10, 20)}), std::logic_error);
}

TEST(PicturePng, AnImageWithoutPixelsIsRefused) {
  EXPECT_THROW(PngFileOf(PictureImage(0, 5)), std::runtime_error);
  EXPECT_THROW(PngFileOf(PictureImage(5, 0)), std::runtime_error);
}

// The figures of a map of two phases (one named beyond Latin-1, one with a
// line break in its name), unindexed points and a phase number outside the
// list, as the file's text chunk gives them back.
TEST(PicturePng, TheMapsFiguresReadBackFromItsTextChunk) {
  MapDescription map{4, 2, 0.5, 0.25, u"grains 1.cpr", {{u"\u03b1-Fe", 11}, {u"Quartz\r\nlow", 7}}};
  MapFigures figures(map);
  const struct {
    std::int32_t phase, bandContrast;
    double mad;
  } points[] = {{1, 100, 0.5}, {1, 200, 0.25}, {2, 60, std::numeric_limits<double>::quiet_NaN()},
                {0, 10, 3},    {0, 20, 3},     {7, 40, 1.5},
                {1, 0, 0.75},  {0, 30, 3}};
  for (const auto& p : points) figures.Add(p.phase, p.bandContrast, p.mad);
  const std::string text = figures.Text("1.2.3");
  EXPECT_EQ(text,
            "version=1.2.3\n"
            "project=grains 1.cpr\n"
            "xcells=4\nycells=2\nxstep=0.5\nystep=0.25\npoints=8\n"
            "phase.1.name=\xce\xb1-Fe\nphase.1.points=3\nphase.1.share=0.375\n"
            "phase.2.name=Quartz  low\nphase.2.points=1\nphase.2.share=0.125\n"
            "unindexed.points=3\nunindexed.share=0.375\n"
            "other_phase_numbers.points=1\nother_phase_numbers.share=0.125\n"
            "indexed.mean_band_contrast=80\n"  // (100 + 200 + 60 + 40 + 0) / 5
            "indexed.mean_mad=0.75\n");        // (0.5 + 0.25 + 1.5 + 0.75) / 4: the NaN left out
  const DecodedPng png = DecodePng(PngFileOf(PictureImage(2, 2), {{kFiguresKeyword, text}}));
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.texts.count("Vantorel"), 1u);
  EXPECT_EQ(png.texts.at("Vantorel"), text);

  // A map without points: no means.
  EXPECT_EQ(MapFigures(map).Text("1").find("mean"), std::string::npos);
}

}  // namespace

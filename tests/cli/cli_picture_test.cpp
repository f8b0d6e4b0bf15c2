// The picture of a map (--picture) as the console converter writes it under
// Wine: decoded again with Windows' imaging component, it is the pixels the
// tests' own reader finds in it and the picture the portable code makes of
// the same points, with the map's figures, red, green, blue and black
// where three cubic grains and a row of unindexed points are; a killed
// conversion leaves the earlier picture as it was; a picture that cannot be
// put in place is told, and the text file stands, as a failure of its
// project (with and without -k).
#include <windows.h>
// After windows.h, which they need.
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "picture/map_picture.h"
#include "standin/project_text.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_decoder.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/wine_paths.h"
#include "win32/win32_handle.h"

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

struct Decoded {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> bgr;  // rows of width * 3 bytes
  Rgb At(std::int32_t x, std::int32_t y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {bgr[at + 2], bgr[at + 1], bgr[at]};
  }
};

// The PNG file's pixels, through the imaging component.
Decoded Decode(const fs::path& png) {
  Decoded decoded;
  EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateDecoderFromFilename(png.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height))) {
      ADD_FAILURE() << "cannot decode " << png;
    } else {
      decoded.width = static_cast<std::int32_t>(width);
      decoded.height = static_cast<std::int32_t>(height);
      decoded.bgr.resize(static_cast<std::size_t>(width) * height * 3);
      EXPECT_TRUE(SUCCEEDED(
          converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(decoded.bgr.size()), decoded.bgr.data())));
    }
  }
  CoUninitialize();
  return decoded;
}

int Distance(Rgb a, Rgb b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Three cubic grains, one per row, and a row of unindexed points: the
// Euler angles of [001], [101] and [111] along the sample's Z axis.
struct GrainPoint {
  std::int32_t phase;
  double phi1, Phi, phi2;  // degrees
  std::int32_t bandContrast;
};
constexpr GrainPoint kRows[] = {{1, 0, 0, 0, 200}, {1, 0, 45, 0, 150}, {1, -45, 54.7356, 45, 100}, {0, 0, 0, 0, 40}};
constexpr std::int32_t kColumns = 3;

std::string ThreeGrains() {
  standin::ProjectText text;
  text.Section("Project").Key("Mode", 2).Key("XCells", kColumns).Key("YCells", 4);
  text.Section("Header").Line("XStep=0.5\nYStep=0.5");
  text.Section("Phase1").Line("ShortText=Iron bcc\nCode1=11\nCode2=229\nA=2.87\nB=2.87\nC=2.87");
  text.Section("Points");
  for (const GrainPoint& row : kRows) {
    for (int column = 0; column < kColumns; ++column) {
      text.Line(std::to_string(row.phase) + " 8 0 " + standin::ProjectText::Digits(row.phi1 * kDegree) + " " +
                standin::ProjectText::Digits(row.Phi * kDegree) + " " +
                standin::ProjectText::Digits(row.phi2 * kDegree) + " 0.5 " + std::to_string(row.bandContrast) + " 150");
    }
  }
  return text.Text();
}

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() {
    fs::copy_file(WindowsPathOfUnix(VANTOREL_CLI_EXE), dir_ / "vantorel-cli.exe");
    fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "hklcore5.dll");
  }
  ChildResult Run(const std::wstring& arguments) {
    ChildProcess child;
    child.Start(dir_ / "vantorel-cli.exe", arguments, dir_);
    return child.Finish();
  }
  const TemporaryFolder folder_{"picture"};
  const fs::path dir_ = folder_.Path();
};

TEST_F(PictureTest, ThePictureShowsTheGrainsInTheirColoursAndTheBandContrastInGrey) {
  WriteBytes(dir_ / "grains.cpr", ThreeGrains());
  const ChildResult r = Run(L"--picture grains.cpr");
  ASSERT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, "Wrote " + (dir_ / "grains.ctf").string() + "\r\nWrote " + (dir_ / "grains.ctf.png").string() +
                       "\r\n1 file(s) converted\r\n");
  const Decoded png = Decode(dir_ / "grains.ctf.png");

  // The same points through the portable code, as the converter read them.
  MapPicture expected(MapDescription{.xCells = kColumns,
                                     .yCells = 4,
                                     .xStep = 0.5,
                                     .yStep = 0.5,
                                     .projectName = u"grains.cpr",
                                     .phases = {{.shortName = u"Iron bcc", .laueCode = 11}}});
  for (const GrainPoint& row : kRows) {
    for (int column = 0; column < kColumns; ++column) {
      expected.Add(row.phase, row.phi1 * kDegree, row.Phi * kDegree, row.phi2 * kDegree, row.bandContrast);
    }
  }
  const MapPictureResult picture = expected.Finish();
  ASSERT_EQ(png.width, picture.image.width());
  ASSERT_EQ(png.height, picture.image.height());

  // At the middle of each map point: the orientation panel's colour and the
  // band contrast panel's grey, as the points are.
  const PictureRect& orientation = picture.layout.panels[kOrientationPanel];
  const PictureRect& contrast = picture.layout.panels[kBandContrastPanel];
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  for (std::size_t row = 0; row < 4; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
      const auto middle = [&](const PictureRect& panel, std::int32_t& x, std::int32_t& y) {
        x = panel.x + (2 * column + 1) * panel.width / (2 * kColumns);
        y = panel.y + static_cast<std::int32_t>(2 * row + 1) * panel.height / 8;
      };
      std::int32_t x = 0, y = 0;
      middle(orientation, x, y);
      EXPECT_LE(Distance(png.At(x, y), colours[row]), 2);
      middle(contrast, x, y);
      const auto grey = static_cast<std::uint8_t>(kRows[row].bandContrast);
      EXPECT_EQ(png.At(x, y), (Rgb{grey, grey, grey}));
    }
  }
  // The file as the tests' own reader takes it (png_decoder.h): every pixel
  // as Windows decodes it, and the map's figures in its text chunk.
  const DecodedPng read = DecodePng(ReadBytes(dir_ / "grains.ctf.png"));
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.width, png.width);
  ASSERT_EQ(read.height, png.height);
  for (std::int32_t y = 0; y < png.height; ++y) {
    for (std::int32_t x = 0; x < png.width; ++x) {
      const Rgb c = png.At(x, y);
      ASSERT_EQ(read.At(x, y), std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue) << x << ", " << y;
    }
  }
  ASSERT_EQ(read.texts.count("Vantorel"), 1u);
  const std::string& figures = read.texts.at("Vantorel");
  EXPECT_EQ(figures.substr(0, 8), "version=");
  EXPECT_NE(figures.find("\nproject=grains.cpr\nxcells=3\nycells=4\nxstep=0.5\nystep=0.5\npoints=12\n"
                         "phase.1.name=Iron bcc\nphase.1.points=9\nphase.1.share=0.75\n"
                         "unindexed.points=3\nunindexed.share=0.25\n"),
            std::string::npos)
      << figures;
  EXPECT_NE(figures.find("\nindexed.mean_band_contrast=150\nindexed.mean_mad=0.5\n"), std::string::npos) << figures;

  // Every panel's pixel is the portable code's (the labels are drawn apart).
  for (const PictureRect& panel : picture.layout.panels) {
    for (std::int32_t y = panel.y; y < panel.bottom(); ++y) {
      for (std::int32_t x = panel.x; x < panel.right(); ++x) {
        ASSERT_EQ(png.At(x, y), picture.image.At(x, y)) << x << ", " << y;
      }
    }
  }
}

// Killed in the middle of a project (End task, a time limit): its earlier
// picture stays as it was, and no part of a new one is left.
TEST_F(PictureTest, AKilledConversionLeavesTheEarlierPictureAsItWas) {
  WriteBytes(dir_ / "huge.cpr", standin::ProjectText()
                                    .Section("Project")
                                    .Key("Mode", 2)
                                    .Key("XCells", 100000)
                                    .Key("YCells", 100000)
                                    .Section("Points")
                                    .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
                                    .Text());
  WriteBytes(dir_ / "huge.ctf.png", "an earlier picture");
  const auto temporaries = [&] {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) found += entry.path().extension() == ".tmp";
    return found;
  };
  ChildProcess child;
  ASSERT_TRUE(child.Start(dir_ / "vantorel-cli.exe", L"--picture huge.cpr", dir_));
  for (int i = 0; i < 1200 && temporaries() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(temporaries(), 2) << "the text file's and the picture's";
  EXPECT_EQ(child.Kill(9).exitCode, 9u);
  EXPECT_EQ(ReadBytes(dir_ / "huge.ctf.png"), "an earlier picture");
  EXPECT_FALSE(fs::exists(dir_ / "huge.ctf"));
  EXPECT_EQ(temporaries(), 0);
}

// A viewer that holds the picture open: the text file is written, the
// picture is told with its path and cause, and --update takes the project
// again once the picture can be written.
TEST_F(PictureTest, APictureThatCannotBeWrittenIsToldAndTheTextFileStands) {
  WriteBytes(dir_ / "grains.cpr", ThreeGrains());
  WriteBytes(dir_ / "grains.ctf.png", "shown in a viewer");
  fs::last_write_time(dir_ / "grains.ctf.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
  {
    const UniqueHandle viewer(CreateFileW((dir_ / "grains.ctf.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(viewer);
    const ChildResult r = Run(L"--picture grains.cpr");
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(r.out, "Wrote " + (dir_ / "grains.ctf").string() + "\r\n0 file(s) converted\r\n");
    EXPECT_EQ(r.err,
              "vantorel-cli: error: the picture could not be written: Erreur E/S 32 (code 32)\r\n"
              "  project: " +
                  (dir_ / "grains.cpr").string() +
                  "\r\n"
                  "  picture: " +
                  (dir_ / "grains.ctf.png").string() + "\r\n");
  }
  EXPECT_EQ(ReadBytes(dir_ / "grains.ctf.png"), "shown in a viewer");
  const ChildResult update = Run(L"--update --picture grains.cpr");
  EXPECT_EQ(update.exitCode, 0u) << update.err;
  EXPECT_EQ(LinesStartingWith(update.out, "Wrote ").size(), 2u) << "its picture was older than the project";
  const ChildResult again = Run(L"--update --picture grains.cpr");
  EXPECT_EQ(again.out, "up to date: " + (dir_ / "grains.cpr").string() + "\r\n0 file(s) converted, 1 up to date\r\n");
  const ChildResult withoutPicture = Run(L"--update grains.cpr");
  EXPECT_NE(withoutPicture.out.find("1 up to date"), std::string::npos)
      << "the picture is asked for with --picture only";
}

// A picture that cannot be written is its project's failure, counted once,
// whose text file stands: the first failure ends a run, and with -k the run
// goes on and counts it as failed. Its cause here: the picture of a project
// with a 253-character name would need a name of 257.
TEST_F(PictureTest, APictureThatCannotBeWrittenIsAFailureOfItsProject) {
  const std::string longName = std::string(249, 'n') + ".cpr";
  for (const std::string& name : {std::string("a.cpr"), longName, std::string("c.cpr")}) {
    WriteBytes(dir_ / name, ThreeGrains());
  }
  const std::string longPicture = std::string(249, 'n') + ".ctf.png";
  const std::wstring projects = L"a.cpr " + std::wstring(longName.begin(), longName.end()) + L" c.cpr";
  const struct {
    std::wstring options;
    std::vector<std::string> written;
    std::string countLine;
  } cases[] = {
      {L"--picture ", {"a.ctf", "a.ctf.png", std::string(249, 'n') + ".ctf"}, "1 file(s) converted"},
      {L"--picture -k ",
       {"a.ctf", "a.ctf.png", std::string(249, 'n') + ".ctf", "c.ctf", "c.ctf.png"},
       "2 file(s) converted, 1 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.options));
    const ChildResult r = Run(c.options + projects);
    EXPECT_EQ(r.exitCode, 1u);
    std::vector<std::string> expected;
    for (const std::string& file : c.written) expected.push_back((dir_ / file).string());
    EXPECT_EQ(LinesStartingWith(r.out, "Wrote "), expected);
    EXPECT_TRUE(r.out.ends_with("\r\n" + c.countLine + "\r\n")) << r.out;
    EXPECT_EQ(r.err, "vantorel-cli: error: the picture could not be written: Erreur E/S 206 (code 206) The name \"" +
                         longPicture +
                         "\" would have 257 characters; a file name holds at most 255.\r\n"
                         "  project: " +
                         (dir_ / longName).string() +
                         "\r\n"
                         "  picture: " +
                         (dir_ / longPicture).string() + "\r\n");
    EXPECT_TRUE(fs::exists(dir_ / (std::string(249, 'n') + ".ctf"))) << "its text file stands";
    EXPECT_EQ(fs::exists(dir_ / "c.ctf"), c.options.find(L"-k") != std::wstring::npos);
    for (const std::string& file : c.written) fs::remove(dir_ / file);
  }
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace

/*
 * Writes a synthetic map as a text project, with its points either inline or as fixed-size binary
 * records in a second file. WriteProject opens the files, has WriteHead produce the sections, then
 * asks the map for each point and hands it to one of the two point writers. All of it goes through
 * Output, which gathers bytes in memory, so a write error may show only at Close. Errors come back
 * as text with the file's path and the system's reason.
 */
#include "project_output.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "standin/project_text.h"
#include "synthetic_map.h"

namespace {

struct PhaseInfo {
  const char* shortText;
  const char* longText;
  const char* lattice;  // A, B, C, Alpha, Beta, Gamma lines
  int code1;            // the Laue group: 7 -3m (trigonal), 9 6/mmm (hexagonal), 11 m-3m (cubic)
  int code2;            // the space group
};

// WriteHead takes these in order and starts again after the last. Each lattice text must end with
// a line break, since WriteHead cuts off its last character.
constexpr PhaseInfo kPhases[] = {
    {"Iron bcc", "Ferrite", "A=2.87\nB=2.87\nC=2.87\nAlpha=90\nBeta=90\nGamma=90\n", 11, 229},
    {"Iron fcc", "Austenite", "A=3.65\nB=3.65\nC=3.65\nAlpha=90\nBeta=90\nGamma=90\n", 11, 225},
    {"Hematite", "Iron oxide, trigonal", "A=5.038\nB=5.038\nC=13.772\nAlpha=90\nBeta=90\nGamma=120\n", 7, 167},
    {"Quartz", "Quartz-new", "A=4.913\nB=4.913\nC=5.405\nAlpha=90\nBeta=90\nGamma=120\n", 7, 154},
    {"Aluminium", "Aluminium", "A=4.05\nB=4.05\nC=4.05\nAlpha=90\nBeta=90\nGamma=90\n", 11, 225},
    {"Titanium", "Titanium alpha", "A=2.95\nB=2.95\nC=4.68\nAlpha=90\nBeta=90\nGamma=120\n", 9, 194},
};

using FileCloser = decltype([](std::FILE* file) { std::fclose(file); });
using File = std::unique_ptr<std::FILE, FileCloser>;

// Buffers writes to a file it does not own: the file must stay open as long as this is used, and
// its owner closes it. Destruction does not flush, so whatever is still buffered is lost unless
// Close is called.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kFlushAt + 256); }
  void Text(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Bytes(const void* data, std::size_t size) { Text({static_cast<const char*>(data), size}); }
  template <typename Value>
  void Number(Value value) {
    char digits[64];
    // Shortest text that reads back as the same value.
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    // The flush limit is not checked here but by the next Text; the 256 spare bytes reserved in
    // the constructor leave room for the number in between.
    buffer_.append(digits, result.ptr);
  }
  bool Flush() {
    // A short write sets failed_, which is never reset, so later good writes cannot hide it. Text
    // ignores the result of Flush; the failure comes out at Close.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    buffer_.clear();
    return !failed_;
  }
  // fflush pushes out the C library's own buffer while an error can still be reported; FileCloser
  // ignores the result of fclose.
  bool Close() { return Flush() && std::fflush(file_) == 0; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::FILE* file_;
  std::string buffer_;
  bool failed_ = false;
};

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "maps/a.cpr" -> "maps/a.bin"
std::string PointsPathOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "maps.v2/a" becomes "maps.v2/a.bin", not
  // "maps.bin".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".bin";
  return path.substr(0, dot) + ".bin";
}

void WriteHead(Output& out, const ProjectSettings& s) {
  using standin::ProjectText;
  ProjectText head(ProjectText::Spacing::kBlankLineBetweenSections);
  head.Comment(std::string("synthetic map made by vantorel-make-project, seed ").append(ProjectText::Digits(s.seed)))
      .Section("Project")
      .Key("Mode", 2)
      .Key("XCells", s.cols)
      .Key("YCells", s.rows)
      .Key("PhaseCount", s.phases)
      .Section("Header")
      .Key("Author", "Vantorel synthetic map")
      .Key("Device", 0)
      .Key("Coverage", 100)
      .Key("Mag", 1500)
      .Key("XStep", s.step)
      .Key("YStep", s.step)
      .Line("AcqE1=0\nAcqE2=0\nAcqE3=0\nKV=20\nTiltAngle=70\nTiltAxis=0");
  constexpr std::int32_t kKnown = sizeof kPhases / sizeof kPhases[0];
  for (std::int32_t p = 1; p <= s.phases; ++p) {
    // With six known phases, phase 7 takes entry 0 again, and its short text becomes "Iron bcc 7"
    // so that the short names stay distinct.
    const PhaseInfo& info = kPhases[(p - 1) % kKnown];
    std::string shortText = info.shortText;
    if (p > kKnown) shortText.append(" ").append(ProjectText::Digits(p));
    const std::string_view lattice = info.lattice;
    head.Section(std::string("Phase").append(ProjectText::Digits(p)))
        .Key("ShortText", shortText)
        .Key("LongText", info.longText)
        .Line(lattice.substr(0, lattice.size() - 1))  // its lines end with a line break
        .Key("Code1", info.code1)
        .Key("Code2", info.code2);
  }
  // This must stay the last section, because WriteProject appends the File line or the points
  // straight after it.
  head.Section("Points");
  out.Text(head.Text());
}

void WriteTextPoint(Output& out, const standin::StoredPoint& p) {
  out.Number(p.phase);
  out.Text(" ");
  out.Number(p.bands);
  out.Text(" ");
  out.Number(p.error);
  out.Text(" ");
  out.Number(p.euler1);
  out.Text(" ");
  out.Number(p.euler2);
  out.Text(" ");
  out.Number(p.euler3);
  out.Text(" ");
  out.Number(p.mad);
  out.Text(" ");
  out.Number(p.bandContrast);
  out.Text(" ");
  out.Number(p.bandSlope);
  out.Text("\n");
}

void WriteBinaryPoint(Output& out, const standin::StoredPoint& p) {
  // Little-endian on every target this builds for.
  char record[standin::kBinaryPointSize];
  // Copying field by field keeps any struct padding out of the file and fixes the layout: four
  // 8-byte values fill bytes 0 to 31, five 4-byte ones bytes 32 to 51.
  std::memcpy(record + 0, &p.euler1, 8);
  std::memcpy(record + 8, &p.euler2, 8);
  std::memcpy(record + 16, &p.euler3, 8);
  std::memcpy(record + 24, &p.mad, 8);
  std::memcpy(record + 32, &p.phase, 4);
  std::memcpy(record + 36, &p.bands, 4);
  std::memcpy(record + 40, &p.error, 4);
  std::memcpy(record + 44, &p.bandContrast, 4);
  std::memcpy(record + 48, &p.bandSlope, 4);
  out.Bytes(record, sizeof record);
}

std::string Failure(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

std::string WriteProject(const ProjectSettings& s) {
  File project(std::fopen(s.path.c_str(), "wb"));
  if (!project) return Failure(s.path, "cannot create");
  Output out(project.get());
  WriteHead(out, s);

  std::string pointsPath = PointsPathOf(s.path);
  File points;
  std::unique_ptr<Output> pointsOut;
  if (s.binary) {
    out.Text("File=");
    // Only the name is written, without its folder, so the text stays true when both files are
    // moved together.
    out.Text(FileNameOf(pointsPath));
    out.Text("\n");
    points.reset(std::fopen(pointsPath.c_str(), "wb"));
    if (!points) return Failure(pointsPath, "cannot create");
    pointsOut = std::make_unique<Output>(points.get());
  }

  SyntheticMap map(s.cols, s.rows, s.phases, s.seed);
  for (std::int32_t row = 0; row < s.rows; ++row) {
    for (std::int32_t col = 0; col < s.cols; ++col) {
      // PointAt draws from the map's running random state, so visiting the points in another order
      // would give a different map for the same seed.
      standin::StoredPoint point = map.PointAt(col, row);
      if (pointsOut) {
        WriteBinaryPoint(*pointsOut, point);
      } else {
        WriteTextPoint(out, point);
      }
    }
  }
  if (pointsOut && !pointsOut->Close()) return Failure(pointsPath, "cannot write");
  if (!out.Close()) return Failure(s.path, "cannot write");
  return {};
}

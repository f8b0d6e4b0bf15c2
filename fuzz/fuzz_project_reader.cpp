// Any bytes as a project file, and after the marker "@@points@@" as its
// binary points file "points.bin", through the stand-in library: open, every
// query on a few point indices and phases (negative and huge included),
// close. The library must not crash, must answer a bad file with an error
// naming it, must write only the fields it owns in the caller's records, and
// must answer a binary points file's records exactly as stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/hkl5type.h"
#include "standin/standin_library.h"
#include "standin/stored_point.h"

namespace {

constexpr std::string_view kPointsMarker = "@@points@@";
constexpr std::string_view kProjectName = "project.prj";
constexpr std::string_view kPointsName = "points.bin";

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz-project-reader: %s\n", what);
    std::abort();
  }
}

std::string scratchFolder;  // without its last '/'

// The scratch folder goes when the process ends normally, as every run of
// the test suite does, so that runs leave nothing behind in /dev/shm.
void RemoveScratchFolder() {
  for (std::string_view name : {kProjectName, kPointsName}) {
    std::remove((scratchFolder + "/" + std::string(name)).c_str());
  }
  rmdir(scratchFolder.c_str());
}

// A folder of this process's own, made once, in memory where there is one
// (the files are written for every input).
const std::string& Folder() {
  static const std::string folder = [] {
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    name += "/fuzz-project-reader.XXXXXX";
    Check(mkdtemp(name.data()) != nullptr, "cannot make a scratch folder");
    scratchFolder = name;
    std::atexit(RemoveScratchFolder);
    return std::string(name) + "/";
  }();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "cannot write a scratch file");
  Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "short write");
  std::fclose(file);
}

// The value of the project's accepted "File=" line, if any: when the project
// opened, at most one such line can exist (in [Points]; elsewhere it is an
// unknown key, and a second one is a key given twice).
std::string_view PointsFileName(std::string_view project) {
  std::size_t start = 0;
  while (start <= project.size()) {
    std::size_t end = project.find('\n', start);
    if (end == std::string_view::npos) end = project.size();
    std::string_view line = project.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("File=")) return line.substr(5);
    start = end + 1;
  }
  return {};
}

template <typename T>
T At(std::string_view bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every Meas answer for one index; `stored` is the record's bytes when the
// index has a record in a binary file we know, else empty.
void QueryPoint(const standin::StandinLibrary& library, std::int32_t handle, std::int32_t index,
                std::string_view stored) {
  const double euler1 = library.Euler1(handle, index);
  const double euler2 = library.Euler2(handle, index);
  const double euler3 = library.Euler3(handle, index);
  const double mad = library.Mad(handle, index);
  const std::int32_t phase = library.PhaseId(handle, index);
  const std::int32_t bands = library.NumberOfBands(handle, index);
  const std::int32_t error = library.ErrorCode(handle, index);
  const std::int32_t contrast = library.BandContrast(handle, index);
  const std::int32_t slope = library.BandSlope(handle, index);
  if (index < 0) {
    Check(SameBits(euler1, 0) && SameBits(euler2, 0) && SameBits(euler3, 0) && SameBits(mad, 0) && phase == 0 &&
              bands == 0 && error == 0 && contrast == 0 && slope == 0,
          "a negative point index answered something other than 0");
  }
  if (stored.size() == standin::kBinaryPointSize) {
    Check(SameBits(euler1, At<double>(stored, 0)) && SameBits(euler2, At<double>(stored, 8)) &&
              SameBits(euler3, At<double>(stored, 16)) && SameBits(mad, At<double>(stored, 24)) &&
              phase == At<std::int32_t>(stored, 32) && bands == At<std::int32_t>(stored, 36) &&
              error == At<std::int32_t>(stored, 40) && contrast == At<std::int32_t>(stored, 44) &&
              slope == At<std::int32_t>(stored, 48),
          "a binary point answered other values than its record holds");
  }
}

using Fields = std::vector<std::pair<std::size_t, std::size_t>>;

// Fills a record that starts as a byte pattern and checks that only the
// named fields changed. The record is on the heap, sized exactly, so that a
// write past it shows.
template <typename Record, typename Fill>
void CheckOnlyFieldsWritten(Fill fill, const Fields& fields) {
  auto record = std::make_unique_for_overwrite<Record>();
  std::memset(record.get(), 0xA5, sizeof(Record));
  fill(record.get());
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.get());
  std::size_t next = 0;  // fields are in offset order
  for (auto [offset, size] : fields) {
    for (; next < offset; ++next) Check(bytes[next] == 0xA5, "a record byte outside the library's fields was written");
    next = offset + size;
  }
  for (; next < sizeof(Record); ++next)
    Check(bytes[next] == 0xA5, "a record byte outside the library's fields was written");
}

const Fields kHeadFields = {
    {offsetof(HeadRecord, Author), 256}, {offsetof(HeadRecord, Device), 8},    {offsetof(HeadRecord, Coverage), 8},
    {offsetof(HeadRecord, Mag), 8},      {offsetof(HeadRecord, XStep), 8},     {offsetof(HeadRecord, YStep), 8},
    {offsetof(HeadRecord, AcqE1), 8},    {offsetof(HeadRecord, AcqE2), 8},     {offsetof(HeadRecord, AcqE3), 8},
    {offsetof(HeadRecord, KV), 8},       {offsetof(HeadRecord, TiltAngle), 8}, {offsetof(HeadRecord, TiltAxis), 8}};

const Fields kCrySetFields = {{offsetof(CrySetRecord, ShortText), 21}, {offsetof(CrySetRecord, LongText), 81},
                              {offsetof(CrySetRecord, A), 4},          {offsetof(CrySetRecord, B), 4},
                              {offsetof(CrySetRecord, C), 4},          {offsetof(CrySetRecord, Alpha), 4},
                              {offsetof(CrySetRecord, Beta), 4},       {offsetof(CrySetRecord, Gamma), 4},
                              {offsetof(CrySetRecord, Code1), 4},      {offsetof(CrySetRecord, Code2), 4}};

void QueryOpenProject(const standin::StandinLibrary& library, std::int32_t handle, std::string_view binaryPoints) {
  const std::int32_t xCells = library.XCells(handle);
  const std::int32_t yCells = library.YCells(handle);
  const std::int32_t phaseCount = library.PhaseCount(handle);
  (void)library.ProjectMode(handle);

  CheckOnlyFieldsWritten<HeadRecord>([&](HeadRecord* record) { library.FillHead(record, handle); }, kHeadFields);
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t phase : {kMin, -1, 0, 1, 2, phaseCount, kMax}) {
    CheckOnlyFieldsWritten<CrySetRecord>([&](CrySetRecord* record) { library.FillCrySet(record, handle, phase); },
                                         kCrySetFields);
  }

  const std::int64_t cells = static_cast<std::int64_t>(xCells) * yCells;
  const std::int64_t stored = static_cast<std::int64_t>(binaryPoints.size() / standin::kBinaryPointSize);
  std::vector<std::int64_t> indices = {kMin, -1, 0, 1, 2, cells - 1, cells, stored - 1, stored, 4095, 4096, 4097, kMax};
  for (std::int64_t wide : indices) {
    if (wide < kMin || wide > kMax) continue;
    const auto index = static_cast<std::int32_t>(wide);
    std::string_view record;
    if (index >= 0 && index < stored)
      record =
          binaryPoints.substr(static_cast<std::size_t>(index) * standin::kBinaryPointSize, standin::kBinaryPointSize);
    QueryPoint(library, handle, index, record);
  }
  // Backwards after forwards: the binary store's cache must follow.
  if (stored > 0) {
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(stored - 1, kMax));
    QueryPoint(
        library, handle, last,
        binaryPoints.substr(static_cast<std::size_t>(last) * standin::kBinaryPointSize, standin::kBinaryPointSize));
    QueryPoint(library, handle, 0, binaryPoints.substr(0, standin::kBinaryPointSize));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = input.find(kPointsMarker);
  const std::string_view project = input.substr(0, marker);
  const bool hasPoints = marker != std::string_view::npos;
  const std::string_view points = hasPoints ? input.substr(marker + kPointsMarker.size()) : std::string_view();

  const std::string projectPath = Folder() + std::string(kProjectName);
  const std::string pointsPath = Folder() + std::string(kPointsName);
  WriteFile(projectPath, project);
  if (hasPoints)
    WriteFile(pointsPath, points);
  else
    std::remove(pointsPath.c_str());

  standin::StandinLibrary library;
  Check(library.Open(projectPath.c_str()) == 0, "opened before registering");
  library.Register();
  const std::int32_t handle = library.Open(projectPath.c_str());
  if (handle == 0) {
    // A refused file is named in the error (the project, or its points file).
    Check(library.lastOpenError().find(Folder()) != std::string::npos, "an error that does not name the file");
    return 0;
  }
  Check(handle > 0, "a negative handle");

  // The bytes a binary points file holds, when we know which file it is.
  std::string_view binaryPoints;
  const std::string_view fileName = PointsFileName(project);
  if (fileName == kPointsName)
    binaryPoints = points;
  else if (fileName == kProjectName)
    binaryPoints = project;
  QueryOpenProject(library, handle, binaryPoints);

  Check(library.Close(handle) == 1, "close of an open project failed");
  Check(library.Close(handle) == 0, "a closed project closed twice");
  Check(library.XCells(handle) == 0 && library.PhaseId(handle, 0) == 0, "a closed handle answered");
  CheckOnlyFieldsWritten<HeadRecord>(
      [&](HeadRecord* record) { Check(library.FillHead(record, handle) == 0, "a closed handle filled a record"); }, {});
  return 0;
}

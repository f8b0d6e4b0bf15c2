// The formatting floor of the benchmark suite: reads the points of a project
// with a binary points file and writes the same eleven columns as a Channel
// Text File, but with std::to_chars (shortest or fixed, not the exact forms of
// the converter) and 64 KiB writes. It stands for what the hardware needs to
// turn these numbers into text; the converter is measured against it.
//
// Usage: formatting-floor PROJECT.cpr OUTPUT [FIRST_ROW END_ROW]
// With a row range, only the map's rows [FIRST_ROW, END_ROW): two of them
// over the halves of a map at once are the perfect split of its work over
// two processes, which the bench measures against one over the whole.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Grid {
  std::int32_t cols = 0, rows = 0;
  double xStep = 0, yStep = 0;
  std::string pointsFile;
};

bool ReadGrid(const std::string& path, Grid& grid) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (section == "[Project]" && key == "XCells") grid.cols = std::stoi(value);
    if (section == "[Project]" && key == "YCells") grid.rows = std::stoi(value);
    if (section == "[Header]" && key == "XStep") grid.xStep = std::stod(value);
    if (section == "[Header]" && key == "YStep") grid.yStep = std::stod(value);
    if (section == "[Points]" && key == "File") grid.pointsFile = value;
  }
  if (grid.pointsFile.empty()) return false;
  auto slash = path.find_last_of('/');
  grid.pointsFile = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + grid.pointsFile;
  return true;
}

class Out {
 public:
  explicit Out(std::FILE* f) : f_(f) { buf_.resize(1 << 16); }
  ~Out() { Flush(); }
  char* Reserve(std::size_t n) {
    if (used_ + n > buf_.size()) Flush();
    return buf_.data() + used_;
  }
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }
  void Flush() {
    std::fwrite(buf_.data(), 1, used_, f_);
    used_ = 0;
  }

 private:
  std::FILE* f_;
  std::vector<char> buf_;
  std::size_t used_ = 0;
};

char* Int(char* p, std::int64_t v) { return std::to_chars(p, p + 24, v).ptr; }
char* Fixed(char* p, double v, int decimals) {
  return std::to_chars(p, p + 64, v, std::chars_format::fixed, decimals).ptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: formatting-floor PROJECT.cpr OUTPUT [FIRST_ROW END_ROW]\n";
    return 2;
  }
  Grid grid;
  if (!ReadGrid(argv[1], grid)) {
    std::cerr << argv[1] << ": no binary points file\n";
    return 1;
  }
  std::FILE* in = std::fopen(grid.pointsFile.c_str(), "rb");
  std::FILE* outFile = std::fopen(argv[2], "wb");
  if (!in || !outFile) {
    std::cerr << "cannot open input or output\n";
    return 1;
  }
  std::setvbuf(in, nullptr, _IOFBF, 1 << 16);
  std::setvbuf(outFile, nullptr, _IONBF, 0);
  std::int32_t firstRow = 0, endRow = grid.rows;
  if (argc == 5) {
    firstRow = std::max(0, std::min(std::stoi(argv[3]), grid.rows));
    endRow = std::max(firstRow, std::min(std::stoi(argv[4]), grid.rows));
    const long long offset = 52LL * grid.cols * firstRow;
    if (std::fseek(in, static_cast<long>(offset), SEEK_SET) != 0) {
      std::cerr << "cannot seek to row " << firstRow << "\n";
      return 1;
    }
  }
  Out out(outFile);
  const double degrees = 57.29577951308232;
  unsigned char rec[52];
  for (std::int32_t row = firstRow; row < endRow; ++row) {
    for (std::int32_t col = 0; col < grid.cols; ++col) {
      if (std::fread(rec, 52, 1, in) != 1) std::memset(rec, 0, sizeof rec);
      double e1, e2, e3, mad;
      std::int32_t phase, bands, error, bc, bs;
      std::memcpy(&e1, rec, 8);
      std::memcpy(&e2, rec + 8, 8);
      std::memcpy(&e3, rec + 16, 8);
      std::memcpy(&mad, rec + 24, 8);
      std::memcpy(&phase, rec + 32, 4);
      std::memcpy(&bands, rec + 36, 4);
      std::memcpy(&error, rec + 40, 4);
      std::memcpy(&bc, rec + 44, 4);
      std::memcpy(&bs, rec + 48, 4);
      char* p = out.Reserve(512);
      p = Int(p, phase);
      *p++ = '\t';
      p = Fixed(p, col * grid.xStep, 4);
      *p++ = '\t';
      p = Fixed(p, row * grid.yStep, 4);
      *p++ = '\t';
      p = Int(p, bands & 0xFF);
      *p++ = '\t';
      p = Int(p, error & 0xFF);
      *p++ = '\t';
      p = Fixed(p, e1 * degrees, 3);
      *p++ = '\t';
      p = Fixed(p, e2 * degrees, 3);
      *p++ = '\t';
      p = Fixed(p, e3 * degrees, 3);
      *p++ = '\t';
      p = Fixed(p, mad, 4);
      *p++ = '\t';
      p = Int(p, bc & 0xFF);
      *p++ = '\t';
      p = Int(p, bs & 0xFF);
      *p++ = '\t';
      *p++ = '\r';
      *p++ = '\n';
      out.Commit(p);
    }
  }
  out.Flush();
  std::fclose(in);
  return std::fclose(outFile) == 0 ? 0 : 1;
}

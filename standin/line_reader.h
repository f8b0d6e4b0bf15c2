// Reads a file line by line, keeping only the first bytes of each line, so a
// hostile file with an endless line cannot make the reader grow without bound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {

struct Line {
  std::string kept;         // the line's first bytes, without LF or a CR before it
  bool truncated = false;   // the line was longer than what was kept
  bool hasNul = false;      // a NUL byte anywhere in the line
  std::int64_t number = 0;  // from 1
  std::int64_t offset = 0;  // of its first byte, from where the reader started
};

class LineReader {
 public:
  static constexpr std::size_t kKeptBytes = 4096;

  explicit LineReader(std::FILE* file) : file_(file), buffer_(64 * 1024) {}
  // False at the end of the file. `readError` tells a failed read from the end.
  bool Next(Line& line);
  bool readError() const { return readError_; }

 private:
  bool Fill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t lineNumber_ = 0;
  std::int64_t consumed_ = 0;  // bytes of the lines handed out so far
  bool readError_ = false;
};

}  // namespace standin

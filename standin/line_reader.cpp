#include "standin/line_reader.h"

#include <algorithm>
#include <cstring>

namespace standin {

bool LineReader::Fill() {
  begin_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0 && std::ferror(file_)) readError_ = true;
  return end_ > 0;
}

bool LineReader::Next(Line& line) {
  line.kept.clear();
  line.truncated = false;
  line.hasNul = false;
  line.offset = consumed_;
  bool any = false;
  bool endsWithCr = false;  // the last byte of the line seen so far is CR
  std::size_t total = 0;    // bytes of the line before its LF
  for (;;) {
    if (begin_ == end_ && !Fill()) break;
    any = true;
    const char* start = buffer_.data() + begin_;
    std::size_t available = end_ - begin_;
    const void* lf = std::memchr(start, '\n', available);
    std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
    if (length > 0) {
      if (std::memchr(start, '\0', length) != nullptr) line.hasNul = true;
      std::size_t room = kKeptBytes + 1 - std::min(line.kept.size(), kKeptBytes + 1);
      line.kept.append(start, std::min(length, room));
      endsWithCr = start[length - 1] == '\r';
      total += length;
    }
    begin_ += length;
    consumed_ += static_cast<std::int64_t>(length);
    if (lf) {
      ++begin_;
      ++consumed_;
      break;
    }
  }
  if (!any) return false;
  // The CR of a CR LF is never part of the line; one byte beyond kKeptBytes
  // is kept so that it can be dropped here.
  std::size_t contentLength = endsWithCr ? total - 1 : total;
  line.truncated = contentLength > kKeptBytes;
  line.kept.resize(std::min(contentLength, kKeptBytes));
  line.number = ++lineNumber_;
  return true;
}

}  // namespace standin

// Buffered 8-bit text output. Bytes collect in a buffer and reach the sink in
// whole blocks; nothing is forced out per line or per field. A sink that is a
// character device gets the buffer at the end of every write operation.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Hands bytes to the system in one call; throws OutputError on failure.
  virtual void WriteBlock(const char* data, std::size_t size) = 0;
  // True when every write operation must reach the system at once.
  virtual bool IsCharacterDevice() const = 0;
};

class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Asks the sink once whether it is a character device: the sink must be
  // able to answer when the TextOutput is made.
  explicit TextOutput(ByteSink& sink);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput();

  // One write operation each. Throw OutputError when a block cannot be written
  // (the block is dropped).
  void Write(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - fill_) {
      std::memcpy(buffer_.get() + fill_, bytes.data(), bytes.size());
      fill_ += bytes.size();
      if (fill_ == kBufferSize) WriteFullBuffer();
    } else {
      WriteLong(bytes);
    }
    EndOperation();
  }
  void Write(char byte) {
    buffer_[fill_++] = byte;
    if (fill_ == kBufferSize) WriteFullBuffer();
    EndOperation();
  }
  void EndLine() { Write(std::string_view("\r\n", 2)); }  // the bytes CR LF

  // For forms that write their text straight into the buffer: room for at
  // least `size` bytes, or null when the buffer has less room left or when
  // every operation must reach the sink at once (then use Write). The caller
  // writes its bytes there and counts them with Commit, one write operation;
  // the bytes and the blocks the sink sees are those Write would give.
  char* Reserve(std::size_t size) noexcept {
    return !characterDevice_ && size <= kBufferSize - fill_ ? buffer_.get() + fill_ : nullptr;
  }
  void Commit(std::size_t size) {
    fill_ += size;
    if (fill_ == kBufferSize) WriteFullBuffer();
  }

  // Hands whatever is buffered to the sink (used when the file is closed).
  void Flush();
  // Forgets whatever is buffered (used when an incomplete output is abandoned).
  void Discard() noexcept;
  std::size_t Buffered() const noexcept;
  // How long the sink's writes took so far, in seconds: where a run's time
  // goes (a clock read per block is nothing beside a write to the system).
  double SinkSeconds() const noexcept { return sinkSeconds_; }

 private:
  void WriteFullBuffer();
  void HandToSink(std::size_t size);
  void WriteLong(std::string_view bytes);
  void EndOperation() {
    if (characterDevice_ && fill_ != 0) Flush();
  }

  ByteSink& sink_;
  const bool characterDevice_;
  std::unique_ptr<char[]> buffer_;
  std::size_t fill_ = 0;
  double sinkSeconds_ = 0;
};

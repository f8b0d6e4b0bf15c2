// Buffered 8-bit text output. Bytes collect in a buffer and reach the sink in
// whole blocks; nothing is forced out per line or per field. A sink that is a
// character device gets the buffer at the end of every write operation.
#pragma once

#include <cstddef>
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

  explicit TextOutput(ByteSink& sink);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput();

  // One write operation each. Throw OutputError when a block cannot be written
  // (the block is dropped).
  void Write(std::string_view bytes);
  void Write(char byte);
  void EndLine();  // the bytes CR LF

  // Hands whatever is buffered to the sink (used when the file is closed).
  void Flush();
  // Forgets whatever is buffered (used when an incomplete output is abandoned).
  void Discard() noexcept;
  std::size_t Buffered() const noexcept;
};

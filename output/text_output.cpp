#include "output/text_output.h"

#include <chrono>

TextOutput::TextOutput(ByteSink& sink)
    : sink_(sink), characterDevice_(sink.IsCharacterDevice()), buffer_(new char[kBufferSize]) {}

TextOutput::~TextOutput() = default;

void TextOutput::WriteFullBuffer() {
  fill_ = 0;  // a block that fails is dropped
  HandToSink(kBufferSize);
}

void TextOutput::HandToSink(std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  sink_.WriteBlock(buffer_.get(), size);
  sinkSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TextOutput::WriteLong(std::string_view bytes) {
  // Fill the buffer block by block: the sink sees whole blocks only.
  while (!bytes.empty()) {
    const std::size_t room = kBufferSize - fill_;
    const std::size_t part = bytes.size() < room ? bytes.size() : room;
    std::memcpy(buffer_.get() + fill_, bytes.data(), part);
    fill_ += part;
    bytes.remove_prefix(part);
    if (fill_ == kBufferSize) WriteFullBuffer();
  }
}

void TextOutput::Flush() {
  if (fill_ == 0) return;
  const std::size_t size = fill_;
  fill_ = 0;  // a block that fails is dropped
  HandToSink(size);
}

void TextOutput::Discard() noexcept { fill_ = 0; }

std::size_t TextOutput::Buffered() const noexcept { return fill_; }

// Output that collects in memory.
#pragma once

#include <string>

#include "output/output_error.h"
#include "output/text_output.h"

class MemorySink final : public ByteSink {
 public:
  std::string bytes;
  bool failWrites = false;
  std::size_t room = static_cast<std::size_t>(-1);  // a write beyond it fails, as on a full disk
  void WriteBlock(const char* data, std::size_t size) override {
    if (failWrites || size > room - bytes.size()) throw OutputError(112);
    bytes.append(data, size);
  }
  bool IsCharacterDevice() const override { return false; }
};

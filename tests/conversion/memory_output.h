// Output that collects in memory.
#pragma once

#include <string>

#include "output/output_error.h"
#include "output/text_output.h"

class MemorySink final : public ByteSink {
 public:
  std::string bytes;
  bool failWrites = false;
  void WriteBlock(const char* data, std::size_t size) override {
    if (failWrites) throw OutputError(112);
    bytes.append(data, size);
  }
  bool IsCharacterDevice() const override { return false; }
};

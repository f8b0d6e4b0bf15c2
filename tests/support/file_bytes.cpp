/*
 * Whole-file reads and writes through binary streams, so that no line ending is translated on
 * Windows either way.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

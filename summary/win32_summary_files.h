// The summary's files over the Windows file API: a picture's first bytes
// read with every sharing allowed (a viewer may hold it), a .ctf file's
// size and last write from its attributes (it is never opened), and the page
// written as every output is (output/win32_output_file.h).
#pragma once

#include "summary/summary_files.h"

class Win32SummaryFiles final : public SummaryFiles {
 public:
  std::optional<std::string> ReadStart(std::u16string_view path, std::size_t size) override;
  std::optional<Facts> FactsOf(std::u16string_view path) override;
  void Write(std::u16string_view path, std::string_view bytes) override;
  std::u16string Now() override;
  std::u16string LocalTime(std::uint64_t fileTime) override;
};

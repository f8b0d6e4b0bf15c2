// The headers that make a file usable as the program's core library, over
// small images made here: a DLL of the program's processor passes; one of
// the other, a program, and what is not an image at all are named as such.
#include "core/library_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first bytes of a PE image: the DOS header pointing at the PE header
// at 0x80, the signature, and the file header's machine and characteristics.
std::string Image(std::uint16_t machine, std::uint16_t characteristics, std::size_t peAt = 0x80) {
  std::string bytes(512, '\0');
  bytes[0] = 'M', bytes[1] = 'Z';
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>(peAt >> (8 * i));
  if (peAt + 24 > bytes.size()) return bytes;
  bytes.replace(peAt, 4, std::string("PE\0\0", 4));
  bytes[peAt + 4] = static_cast<char>(machine), bytes[peAt + 5] = static_cast<char>(machine >> 8);
  bytes[peAt + 22] = static_cast<char>(characteristics), bytes[peAt + 23] = static_cast<char>(characteristics >> 8);
  return bytes;
}

constexpr std::uint16_t kDll = 0x2102, kExe = 0x0102;

TEST(LibraryImage, NamesWhatRulesAFileOut) {
  const struct {
    const char* what;
    std::string head;
    ImageMachine machine;
    std::optional<std::u16string> problem;
  } cases[] = {
      {"a 32-bit DLL for a 32-bit program", Image(0x014c, kDll), ImageMachine::I386, std::nullopt},
      {"a 64-bit DLL for a 64-bit program", Image(0x8664, kDll), ImageMachine::Amd64, std::nullopt},
      {"a 64-bit DLL for a 32-bit program", Image(0x8664, kDll), ImageMachine::I386,
       u"not a 32-bit library (it is a 64-bit one)"},
      {"a 32-bit DLL for a 64-bit program", Image(0x014c, kDll), ImageMachine::Amd64,
       u"not a 64-bit library (it is a 32-bit one)"},
      {"an ARM64 DLL", Image(0xAA64, kDll), ImageMachine::I386, u"not a 32-bit library"},
      {"a program", Image(0x014c, kExe), ImageMachine::I386, u"a program, not a library"},
      {"a text file", std::string("[Project]\nMode=2\n"), ImageMachine::I386, u"not a Windows library"},
      {"an empty file", std::string(), ImageMachine::I386, u"not a Windows library"},
      {"a DOS program", Image(0x014c, kDll, 0x400), ImageMachine::I386, u"not a Windows library"},
      {"a PE header cut short", Image(0x014c, kDll).substr(0, 0x90), ImageMachine::I386, u"not a Windows library"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LibraryImageProblem(c.head, c.machine), c.problem);
  }
}

}  // namespace

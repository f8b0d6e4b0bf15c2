/*
 * Judges a file by its first bytes: the DOS header leads to the PE header, whose machine is
 * checked before its DLL flag. The first check that fails gives the answer.
 */
#include "core/library_image.h"

namespace {

// Reads a little-endian number from its last byte to its first: 4C 01 gives 0x01 << 8 | 0x4C =
// 0x014C. The caller checks the bounds first, and size is at most 4. The cast keeps bytes from
// 0x80 up from turning negative.
std::uint32_t Read(std::string_view bytes, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

std::u16string BitsText(ImageMachine machine) { return machine == ImageMachine::I386 ? u"32-bit" : u"64-bit"; }

constexpr std::size_t kNewHeaderOffsetField = 0x3C;  // e_lfanew of the DOS header
constexpr std::uint32_t kFileIsDll = 0x2000;         // IMAGE_FILE_DLL

}  // namespace

std::optional<std::u16string> LibraryImageProblem(std::string_view head, ImageMachine machine) {
  const std::u16string notLibrary = u"not a Windows library";
  if (head.size() < kNewHeaderOffsetField + 4 || head.substr(0, 2) != "MZ") return notLibrary;
  // This offset comes from the file, so it is compared with the head's size before the
  // subtraction, which would wrap round if it were larger. The 24 bytes required cover the last
  // read, 2 bytes at offset 22.
  const std::size_t peHeader = Read(head, kNewHeaderOffsetField, 4);
  // Signature (4 bytes), then the file header: machine (2), sections (2),
  // time (4), symbols (4 + 4), optional header size (2), characteristics (2).
  if (peHeader > head.size() || head.size() - peHeader < 24 ||
      head.substr(peHeader, 4) != std::string_view("PE\0\0", 4)) {
    return notLibrary;
  }
  const auto fileMachine = static_cast<ImageMachine>(Read(head, peHeader + 4, 2));
  if (fileMachine != machine) {
    if (fileMachine == ImageMachine::I386 || fileMachine == ImageMachine::Amd64) {
      return u"not a " + BitsText(machine) + u" library (it is a " + BitsText(fileMachine) + u" one)";
    }
    return u"not a " + BitsText(machine) + u" library";
  }
  if ((Read(head, peHeader + 22, 2) & kFileIsDll) == 0) return u"a program, not a library";
  return std::nullopt;
}

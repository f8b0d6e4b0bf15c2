/*
 * Builds a temporary's path from an output's path and takes the stem back out of a name found in a
 * folder; both directions share kSuffix and kTagDigits, so they stay in step.
 */
#include "output/temporary_output_name.h"

#include "text/path_parts.h"

namespace {

constexpr std::u16string_view kSuffix = u".tmp";
constexpr std::size_t kTagDigits = 8;
// What a temporary adds to its stem: ".", the tag, the suffix.
constexpr std::size_t kAdded = 1 + kTagDigits + kSuffix.size();

// Capitals count too, though TemporaryOutputPath writes only small letters.
bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::u16string_view TemporaryNameStem(std::u16string_view outputName) {
  constexpr std::size_t kLongest = kFolderEntryNameLimit - kAdded;
  if (outputName.size() <= kLongest) return outputName;
  std::size_t length = kLongest;
  if (IsHighSurrogate(outputName[length - 1])) --length;  // its low half would be cut off
  return outputName.substr(0, length);
}

std::u16string TemporaryOutputPath(std::u16string_view outputPath, std::uint32_t tag) {
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  const std::size_t nameStart = FileNameStart(outputPath);
  std::u16string path(outputPath.substr(0, nameStart));
  path += TemporaryNameStem(outputPath.substr(nameStart));
  path += u'.';
  // Highest digit first, leading zeros kept: tag 0x1f gives "0000001f", the fixed width
  // OutputNameOfTemporary counts on.
  for (int shift = 28; shift >= 0; shift -= 4) path += kDigits[(tag >> shift) & 0xF];
  path += kSuffix;
  return path;
}

std::optional<std::u16string_view> OutputNameOfTemporary(std::u16string_view name) {
  // The output's name, ".", the tag, the suffix; the output's name is never empty.
  if (name.size() <= kAdded || !HasExtension(name, kSuffix)) return std::nullopt;
  // For "b.ctf.1a2b3c4d.tmp" this is 18 - 4 - 8 = 6. The size check above makes it at least 2, so
  // tagStart - 1 stays in range.
  const std::size_t tagStart = name.size() - kSuffix.size() - kTagDigits;
  if (name[tagStart - 1] != u'.') return std::nullopt;
  for (std::size_t i = tagStart; i < tagStart + kTagDigits; ++i) {
    if (!IsHexDigit(name[i])) return std::nullopt;
  }
  return name.substr(0, tagStart - 1);
}

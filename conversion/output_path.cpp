/*
 * Derives the text file's path from the project's: a final dot with three characters gives way to
 * ".ctf", which is otherwise appended.
 */
#include "conversion/output_path.h"

namespace {

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

bool EndsWithThreeCharacterExtension(std::u16string_view path) {
  if (path.size() < 4) return false;
  const std::u16string_view tail = path.substr(path.size() - 4);
  // A separator among the three means the dot belongs to a folder: "x.a\b" becomes "x.a\b.ctf".
  return tail[0] == u'.' && !IsPathSeparator(tail[1]) && !IsPathSeparator(tail[2]) && !IsPathSeparator(tail[3]);
}

}  // namespace

std::u16string OutputPathFor(std::u16string_view projectPath) {
  std::u16string output(projectPath);
  if (EndsWithThreeCharacterExtension(projectPath)) output.resize(output.size() - 4);
  output += u".ctf";
  return output;
}

#include "output/output_path.h"

#include "text/path_parts.h"

namespace {

// "." and three characters of the last part of the path, which ends at any
// colon too ("C:.a:b" has none).
bool EndsWithThreeCharacterExtension(std::u16string_view path) {
  return path.size() >= 4 && path[path.size() - 4] == u'.' && FileNameStart(path, PathColons::All) <= path.size() - 3;
}

}  // namespace

std::u16string OutputPathFor(std::u16string_view projectPath) {
  std::u16string output(projectPath);
  if (EndsWithThreeCharacterExtension(projectPath)) output.resize(output.size() - 4);
  output += u".ctf";
  return output;
}

std::u16string PicturePathFor(std::u16string_view outputPath) { return std::u16string(outputPath) + u".png"; }

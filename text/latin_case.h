// The case rule of names that are compared without asking the system (the
// portable name rules, extensions, the temporary outputs' suffix): the Latin
// letters A to Z are the same as a to z, every other character only itself.
#pragma once

constexpr char16_t LatinLowerCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

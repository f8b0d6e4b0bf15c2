// The long-path form: which paths keep their plain form, which get which
// prefix, and that the two limits its callers use are kept apart.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "win32/win32_full_path.h"
#include "win32/win32_long_path.h"

namespace {

// A drive path of exactly `length` characters.
std::wstring DrivePath(std::size_t length) {
  std::wstring path = L"C:\\";
  path += std::wstring(length - path.size(), L'a');
  return path;
}

TEST(LongPathForm, KeepsPathsUpToTheLimitAsGiven) {
  EXPECT_EQ(LongPathForm(DrivePath(kWidePathPlainLimit), kWidePathPlainLimit), DrivePath(kWidePathPlainLimit));
  EXPECT_EQ(LongPathForm(L"relative\\name.ctf", kWidePathPlainLimit), L"relative\\name.ctf");
  // The same length is plain for the 8-bit calls' limit, long for the wide one.
  const std::wstring path = DrivePath(MAX_PATH - 1);
  EXPECT_EQ(LongPathForm(path, MAX_PATH - 1), path);
  EXPECT_EQ(LongPathForm(path, kWidePathPlainLimit), L"\\\\?\\" + path);
}

TEST(LongPathForm, PrefixesEachKindOfLongPath) {
  const std::wstring tail(300, L'b');
  struct Case {
    std::wstring given, expected;
  };
  const Case cases[] = {
      {L"C:\\" + tail, L"\\\\?\\C:\\" + tail},
      {L"\\\\server\\share\\" + tail, L"\\\\?\\UNC\\server\\share\\" + tail},
      {L"\\\\?\\C:\\" + tail, L"\\\\?\\C:\\" + tail},  // already in the long form
      {L"\\\\.\\C:\\" + tail, L"\\\\.\\C:\\" + tail},  // a device path keeps its form
  };
  for (const Case& c : cases)
    EXPECT_EQ(LongPathForm(c.given, kWidePathPlainLimit), c.expected) << c.given.substr(0, 20);
}

TEST(LongPathForm, MakesALongRelativePathFullFirst) {
  const std::wstring relative = std::wstring(300, L'c') + L"\\map.ctf";
  const std::wstring full = FullPath(relative);
  ASSERT_NE(full, relative);
  EXPECT_EQ(LongPathForm(relative, kWidePathPlainLimit), L"\\\\?\\" + full);
}

TEST(WithoutLongPathPrefix, GivesBackThePlainForm) {
  EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\C:\\a\\b"), L"C:\\a\\b");
  EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\UNC\\server\\share\\b"), L"\\\\server\\share\\b");
  EXPECT_EQ(WithoutLongPathPrefix(L"C:\\a"), L"C:\\a");
}

}  // namespace

// Code page conversions as Wine's Windows 1252 performs them.
#include <gtest/gtest.h>

#include <windows.h>

#include "conversion/win32_ansi_code_page.h"
#include "win32/win32_handle.h"
#include "win32/win32_text.h"

namespace {

// Fixed at 1252, so the bytes expected below don't depend on the system's own code page.
const Win32AnsiCodePage kWestern(1252);

TEST(Win32AnsiCodePage, FromUtf16UsesBestFitAndTheDefaultCharacter) {
  // U+00E9 has the exact byte E9, U+4E2D has none and becomes "?", and U+FF0E is best-fitted to
  // ".".
  EXPECT_EQ(kWestern.FromUtf16(u"\u00E9\u4E2D\uFF0E"), "\xE9?.");
  EXPECT_EQ(kWestern.FromUtf16(u""), "");
  EXPECT_EQ(kWestern.FromUtf16(u"\t"), "\t");
}

TEST(Win32AnsiCodePage, ToUtf16RoundTripsTextOfTheCodePage) {
  // Byte 80 is the euro sign in 1252 but U+0080 in Latin-1, so merely widening each byte would
  // fail here.
  const std::string bytes = "Fer \xE9tude \x80";
  EXPECT_EQ(kWestern.ToUtf16(bytes), u"Fer \u00E9tude \u20AC");
  EXPECT_EQ(kWestern.FromUtf16(kWestern.ToUtf16(bytes)), bytes);
  EXPECT_EQ(kWestern.ToUtf16(""), u"");
}

TEST(Win32AnsiCodePage, PathForOpeningIsExactOrNothing) {
  // The expected literal is split after \xE9 because the "c" that follows is a hex digit and would
  // be read into the escape.
  EXPECT_EQ(kWestern.PathForOpening(u"C:\\data\\\u00E9chantillon.cpr"),
            "C:\\data\\\xE9"
            "chantillon.cpr");
  // No exact form and no such file, hence no short name either.
  EXPECT_EQ(kWestern.PathForOpening(u"C:\\no-such-folder\\\u4E2D.cpr"), std::nullopt);
  EXPECT_EQ(kWestern.PathForOpening(u"C:\\no-such-folder\\\uFF0E.cpr"), std::nullopt);  // best fit refused
}

TEST(Win32AnsiCodePage, PathForOpeningFallsBackToTheShortName) {
  wchar_t temp[MAX_PATH + 1];
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
  const std::wstring path = std::wstring(temp) + L"\u4E2D\u6587 project.cpr";
  // The file must exist for a short name to be found; CREATE_ALWAYS also replaces one left when an
  // assertion ended an earlier run before the deletion.
  ASSERT_TRUE(UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                       nullptr)));  // made, and closed at once
  const std::optional<std::string> opened = kWestern.PathForOpening(U16View(path));
  ASSERT_TRUE(opened.has_value());
  // The short form names the same file.
  EXPECT_NE(GetFileAttributesA(opened->c_str()), INVALID_FILE_ATTRIBUTES) << *opened;
  // A "?" would mean a character was replaced by the default one.
  EXPECT_EQ(opened->find('?'), std::string::npos);
  DeleteFileW(path.c_str());
}

TEST(Win32AnsiCodePage, CodePageIsTheSystemOne) { EXPECT_EQ(Win32AnsiCodePage().CodePage(), GetACP()); }

}  // namespace

// UTF-8 texts (those of C++ exceptions) made wide text for the system, and
// the views between char16_t and wchar_t (UTF-8 itself: tests/text).
#include <gtest/gtest.h>

#include <string>

#include "win32/win32_text.h"

namespace {

TEST(Win32Text, Utf8BecomesUtf16WithAReplacementForInvalidBytes) {
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFDb");
}

TEST(Win32Text, ViewsShareTheCodeUnits) {
  const std::u16string text = u"C:\\Maps\\\u00E9t\u00E9.cpr";
  EXPECT_EQ(WideView(text), L"C:\\Maps\\\u00E9t\u00E9.cpr");
  EXPECT_EQ(static_cast<const void*>(WideView(text).data()), static_cast<const void*>(text.data()));
  EXPECT_EQ(U16FromWide(WideFromU16(text)), text);
}

}  // namespace

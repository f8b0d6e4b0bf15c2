// UTF-16 to UTF-8, for error texts that name a project path.
#pragma once

#include <string>
#include <string_view>

// An unpaired surrogate becomes U+FFFD: an error text must never fail.
std::string Utf8FromUtf16(std::u16string_view text);

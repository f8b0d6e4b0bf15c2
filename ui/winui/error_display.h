// The default error display: the error's text, with "." added when its last
// character has a code above that of ".", in a modal box with the stop icon
// and one OK button, captioned with the application title.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace winui {

std::wstring ErrorDisplayText(std::wstring_view errorText);
// The text shown for an exception (what() is UTF-8).
std::wstring ErrorTextOf(const std::exception_ptr& error);

}  // namespace winui

// The system's own text for an error code, in the user's language.
#pragma once

#include <string>

// The text FormatMessageW gives for `code`, without the line end and spaces
// it closes with; empty when the system has none.
std::u16string SystemMessage(unsigned long code);

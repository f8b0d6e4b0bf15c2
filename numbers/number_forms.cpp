// String conveniences over the buffer forms, for tests and one-off texts.
#include "numbers/number_forms.h"

std::string GeneralForm(Extended x, char separator) {
  char text[kGeneralFormMax];
  // The form writes no terminating zero, so the string is built from the length it answers.
  return std::string(text, FormatGeneral(x, separator, text));
}

std::string SignificantForm(std::int32_t n, Extended x, char separator) {
  char text[kSignificantFormMax];
  return std::string(text, FormatSignificant(n, x, separator, text));
}

std::string WidthForm(Extended x, std::int32_t width, std::int32_t decimals) {
  // FormatWidth caps the width at 255 and the decimals at 216, so the text fits whatever the
  // arguments.
  char text[kWidthFormMax];
  return std::string(text, FormatWidth(x, width, decimals, text));
}

std::string IntegerForm(std::int64_t value) {
  char text[kIntegerFormMax];
  return std::string(text, FormatInteger(value, text));
}

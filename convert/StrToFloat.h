#pragma once
#include <string_view>

// Converts the text of an input field to an 80-bit real, with separator as
// the decimal separator. Throws EConvertError
// "'<text>' is not a valid floating point value" for a text that is not a
// number or whose value is beyond the extended range. Leaves the
// floating-point flags as it found them.
long double StrToFloat(std::string_view text, char separator);

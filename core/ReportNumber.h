#pragma once
#include <string>

// The text of one reported minimum: at most 7 significant digits and at most
// 7 after the separator, fixed form below 10^7, exponent form from there.
// 0.699704365 -> "0,6997044", 12345678.9 -> "1,234568E7" (separator ',').
std::string FormatReportNumber(long double x, char separator);

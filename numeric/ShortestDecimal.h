#pragma once
#include <string>

// The shortest decimal text that reads back to the same 80-bit value (at
// most 21 significant digits), with the given separator: fixed form from
// 10^-5 up to below 10^15, "E" and the exponent otherwise.
// 6.246484558 -> "6,246484558", 1e-20 -> "1E-20", 0.1 -> "0,1".
std::string ShortestDecimal(long double x, char separator);

// The same digits always in the "E" form, for a column whose values span
// many decades: 0.00001 -> "1E-5", 6.25 -> "6,25E0".
std::string ShortestDecimalExponent(long double x, char separator);

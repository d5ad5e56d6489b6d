/*
 * Turns a long double into text by taking its digits and decimal exponent from std::to_chars and
 * laying them out anew. Both public functions share Shortest and differ only in whether the fixed
 * form is allowed. NaN, infinities and zero return before a layout is chosen.
 */
#include "ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
std::string Shortest(long double x, char separator, bool alwaysExponent)
{
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x < 0 ? "-Inf" : "Inf";
    // The shortest digits that read back to x, locale-free.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    const std::string text(buffer, written.ptr);
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);

    std::string out = negative ? "-" : "";
    // Zero has no exponent in either mode, and negative zero keeps its sign: "-0".
    if (x == 0) {
        out += "0";
        return out;
    }
    if (!alwaysExponent && exponent >= -5 && exponent < 15) {
        const int integerDigits = exponent + 1;
        if (integerDigits <= 0) {
            out += "0";
            out += separator;
            // 0.00123 has digits 123 and exponent -3, so integerDigits is -2 and two zeros follow
            // the separator.
            out.append(static_cast<std::size_t>(-integerDigits), '0');
            out += digits;
        } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
            out += digits;
            // 1200 has digits 12 and exponent 3, so two zeros pad it to four places.
            out.append(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(integerDigits));
            out += separator;
            out += digits.substr(static_cast<std::size_t>(integerDigits));
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += separator;
        out += digits.substr(1);
    }
    out += "E" + std::to_string(exponent);
    return out;
}
}  // namespace

std::string ShortestDecimal(long double x, char separator)
{
    return Shortest(x, separator, false);
}

std::string ShortestDecimalExponent(long double x, char separator)
{
    return Shortest(x, separator, true);
}

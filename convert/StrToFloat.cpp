#include "StrToFloat.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Errors.h"
#include "FloatEnv.h"
#include "PowersOfTen.h"

namespace {

constexpr char kBlank = ' ';

// The exponent's digits are read while its magnitude is below this; the digit
// that reaches it is the last one read.
constexpr int kExponentReadLimit = 500;

[[noreturn]] void FailConversion(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the form of a text says about its value.
struct DecimalText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};

// Reads the form: blanks, a sign, digits, the separator and digits, an
// exponent, blanks, the end. False when the text has any other form.
bool ParseDecimalText(std::string_view text, char separator, DecimalText& parsed)
{
    std::size_t i = 0;
    const std::size_t end = text.size();
    auto at = [&](char c) { return i < end && text[i] == c; };
    auto digitsFrom = [&](std::size_t begin) {
        while (i < end && IsDigit(text[i]))
            ++i;
        return text.substr(begin, i - begin);
    };

    while (at(kBlank))
        ++i;

    if (at('+') || at('-'))
        parsed.negative = text[i++] == '-';

    parsed.integerDigits = digitsFrom(i);
    bool hasSeparator = false;
    if (at(separator)) {
        hasSeparator = true;
        ++i;
        parsed.fractionDigits = digitsFrom(i);
    }
    if (parsed.integerDigits.empty() && !hasSeparator)
        return false;

    if (at('E') || at('e')) {
        ++i;
        bool negativeExponent = false;
        if (at('+') || at('-'))
            negativeExponent = text[i++] == '-';
        int magnitude = 0;
        while (magnitude < kExponentReadLimit && i < end && IsDigit(text[i]))
            magnitude = magnitude * 10 + (text[i++] - '0');
        parsed.exponent = negativeExponent ? -magnitude : magnitude;
    }

    while (at(kBlank))
        ++i;
    return i == end;
}

// Read from the bits: a floating-point comparison would raise the denormal
// flag for a denormal value, and the compiler may place it anywhere.
bool IsFinite(long double x)
{
    std::uint16_t signAndExponent;
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof signAndExponent);
    return (signAndExponent & 0x7FFF) != 0x7FFF;
}

// Scales by 10^m, m = |decimalExponent|, as the three factors
// 10^(m mod 32), 10^(32·((m div 32) mod 16)) and 10^(512·(m div 512)), each
// product or quotient rounded to nearest.
long double ScaleByPowerOfTen(long double number, std::int64_t decimalExponent)
{
    const bool up = decimalExponent > 0;
    const std::uint64_t m = up ? std::uint64_t(decimalExponent) : std::uint64_t(0) - std::uint64_t(decimalExponent);
    auto apply = [&](long double factor) { number = up ? number * factor : number / factor; };

    apply(kTenPowers[m % 32]);
    apply(kTenPowers32[(m / 32) % 16]);
    // 10^(512·k) lies beyond the extended range from k = 10 on. A division
    // can meet such a factor (a text with thousands of digits after the
    // separator), and its quotient may still be an ordinary number, so the
    // factor is applied as 10^4608 as often as needed and the rest. (A
    // product meets it only for a value far beyond the range.)
    std::uint64_t k = m / 512;
    const std::uint64_t largest = kTenPower512Count - 1;
    for (; k > largest && number != 0; k -= largest)
        apply(kTenPowers512[largest]);
    if (k <= largest)
        apply(kTenPowers512[k]);
    return number;
}

// The value rule, under an x87 environment of its own: all digits gathered
// as one whole number (number × 10 + digit, each step rounded), scaled by the
// power of ten, the sign last. Returns a non-finite value when the value is
// too large for the extended format.
//
// A text of more than about 4932 digits makes a whole number beyond the
// extended range, though its value may lie well inside it ("1," and 5000
// zeros is 1). The digits from the one that would take the number out of
// range on count only as powers of ten: what they would add lies some 4900
// decimal places below the number's last bit.
long double DecimalValue(const DecimalText& parsed)
{
    long double number = 0;
    std::int64_t digitsLeftOut = 0;
    for (std::string_view digits : {parsed.integerDigits, parsed.fractionDigits}) {
        for (char digit : digits) {
            if (digitsLeftOut == 0) {
                const long double next = number * 10 + (digit - '0');
                if (IsFinite(next)) {
                    number = next;
                    continue;
                }
            }
            ++digitsLeftOut;
        }
    }
    const std::int64_t decimalExponent =
        std::int64_t(parsed.exponent) - std::int64_t(parsed.fractionDigits.size()) + digitsLeftOut;
    number = ScaleByPowerOfTen(number, decimalExponent);
    return parsed.negative ? -number : number;
}

// Forces x to be computed before whatever follows (here: the restore of the
// environment), which the compiler would otherwise be free to reorder.
long double Settled(long double x)
{
    asm volatile("" : "+m"(x) : : "memory");
    return x;
}

}  // namespace

long double StrToFloat(std::string_view text, char separator)
{
    DecimalText parsed;
    if (!ParseDecimalText(text, separator, parsed))
        FailConversion(text);

    long double value;
    {
        // The core's setting; the caller's, with its flags, comes back after,
        // so that the flags the conversion raises (inexact, overflow,
        // underflow, denormal) never reach the caller's fault checks.
        const TCoreFloatingPoint setting;
        value = Settled(DecimalValue(parsed));
    }
    if (!IsFinite(value))
        FailConversion(text);
    return value;
}

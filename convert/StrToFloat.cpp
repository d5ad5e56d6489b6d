#include "StrToFloat.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Errors.h"
#include "PowersOfTen.h"

namespace {

constexpr char kBlank = ' ';

// The exponent's digits are read while its magnitude is below this; the digit
// that reaches it is the last one read.
constexpr int kExponentReadLimit = 500;

// x87 control word for the conversion: every exception masked, 64-bit
// significands, round to nearest.
constexpr std::uint16_t kExtendedControlWord = 0x037F;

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
    // 10^(512·k) lies beyond the extended range from k = 10 on. Only a
    // division can meet such a factor (a text with thousands of digits after
    // the separator), and its quotient may still be an ordinary number, so
    // the factor is applied as 10^4608 as often as needed and the rest.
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
long double DecimalValue(const DecimalText& parsed)
{
    long double number = 0;
    for (std::string_view digits : {parsed.integerDigits, parsed.fractionDigits}) {
        for (char digit : digits)
            number = number * 10 + (digit - '0');
    }
    const std::int64_t decimalExponent =
        std::int64_t(parsed.exponent) - std::int64_t(parsed.fractionDigits.size());
    number = ScaleByPowerOfTen(number, decimalExponent);
    return parsed.negative ? -number : number;
}

// Saves the caller's floating-point state, sets the conversion's own x87
// control word, and on the way out puts back the caller's x87 control word,
// x87 exception flags and SSE control/status register exactly, so that the
// flags the conversion raises (inexact, overflow, underflow, denormal) never
// reach the caller, whose fault checks read the x87 flags, and the caller's
// pending flags stay pending. (fesetenv would leave the denormal flag.)
class ConversionEnvironment {
public:
    ConversionEnvironment()
    {
        asm volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2"
                     : "=m"(savedControlWord_), "=m"(savedStatusWord_), "=m"(savedMxcsr_)
                     :
                     : "memory");
        const std::uint16_t controlWord = kExtendedControlWord;
        asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord) : "memory");
    }

    ~ConversionEnvironment()
    {
        asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(savedControlWord_), "m"(savedMxcsr_) : "memory");
        if ((savedStatusWord_ & kStatusFlags) != 0)
            RestorePendingFlags();
    }

    ConversionEnvironment(const ConversionEnvironment&) = delete;
    ConversionEnvironment& operator=(const ConversionEnvironment&) = delete;

private:
    // Flags can only be set through a whole environment. The register tags
    // and the stack top are kept as they are now: the compiler may be
    // holding values on the register stack.
    void RestorePendingFlags() const
    {
        X87Environment current;
        asm volatile("fnstenv %0" : "=m"(current) : : "memory");
        current.controlWord = savedControlWord_;
        current.statusWord = (current.statusWord & ~kStatusFlags) | (savedStatusWord_ & kStatusFlags);
        asm volatile("fldenv %0" : : "m"(current) : "memory");
    }

    // The 28-byte protected-mode layout that fnstenv stores.
    struct X87Environment {
        std::uint16_t controlWord, unused0;
        std::uint16_t statusWord, unused1;
        std::uint16_t tagWord, unused2;
        std::uint32_t instructionAndOperandPointers[4];
    };
    static_assert(sizeof(X87Environment) == 28);

    // The six exception flags, the stack fault and the summary bit; not the
    // condition codes or the stack top.
    static constexpr std::uint16_t kStatusFlags = 0x00FF;

    std::uint16_t savedControlWord_;
    std::uint16_t savedStatusWord_;
    std::uint32_t savedMxcsr_;
};

// Read from the bits: a floating-point comparison would raise the denormal
// flag for a denormal value, and the compiler may place it anywhere.
bool IsFinite(long double x)
{
    std::uint16_t signAndExponent;
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof signAndExponent);
    return (signAndExponent & 0x7FFF) != 0x7FFF;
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
        ConversionEnvironment environment;
        value = Settled(DecimalValue(parsed));
    }
    if (!IsFinite(value))
        FailConversion(text);
    return value;
}

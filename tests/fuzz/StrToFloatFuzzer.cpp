// libFuzzer target for the text-to-number conversion. The first byte of an
// input chooses the separator (bit 0: ',' or '.'), the x87 flags that the
// caller has pending (bits 1-6) and whether the caller runs with an unusual
// x87 control word (bit 7); the other bytes are the text.
//
// Checked for every input: the conversion returns a value or throws
// EConvertError with exactly "'<text>' is not a valid floating point value";
// it accepts exactly the texts of the number form (checked against a second,
// differently written reading of the form); its value is bit for bit (sign,
// denormals and zeros included) the one that the same steps give computed
// with MPFR and powers of ten of its own, and it fails exactly where those
// steps overflow; a value that is in range converts and one that is out of
// range fails; the value is within a few roundings of glibc's correctly
// rounded strtold, and bit for bit equal to it for up to 19 significant
// digits and a power of ten of at most 27; the caller's x87 control word and
// pending flags and the SSE control/status register are as they were.
// Crashes and hangs are found by libFuzzer and the sanitizers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ConversionReference.h"
#include "Errors.h"
#include "StrToFloat.h"

namespace {

[[noreturn]] void Fail(std::string_view text, char separator, const std::string& what)
{
    std::fprintf(stderr, "separator '%c', text (%zu bytes):", separator, text.size());
    for (unsigned char c : text.substr(0, 200))
        std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n%s\n", what.c_str());
    std::abort();
}

// "%La" and the raw bits (sign and biased exponent, significand), so that a
// difference in the last bit or in the sign of a zero shows.
std::string Hex(long double x)
{
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &x, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof signAndExponent);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%La [%04X:%016llX]", x, unsigned(signAndExponent),
                  static_cast<unsigned long long>(significand));
    return buffer;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number form, read a second way: trim the blanks at both ends, then the
// core is [sign] mantissa [exponent]. The mantissa is a run of digits and
// separators with at most one separator; the exponent's digits, without their
// leading zeros, are at most three, or four when the first three are below
// 500 (digits are read while the magnitude is below 500).
struct Form {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    int exponent = 0;
};

std::optional<Form> ReadForm(std::string_view text, char separator)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view core = text.substr(first, text.find_last_not_of(' ') - first + 1);

    Form form;
    if (!core.empty() && (core[0] == '+' || core[0] == '-')) {
        form.negative = core[0] == '-';
        core.remove_prefix(1);
    }

    std::size_t mantissaEnd = 0;
    while (mantissaEnd < core.size() && (IsDigit(core[mantissaEnd]) || core[mantissaEnd] == separator))
        ++mantissaEnd;
    const std::string_view mantissa = core.substr(0, mantissaEnd);
    const std::size_t separatorAt = mantissa.find(separator);
    if (mantissa.empty() || (separatorAt != std::string_view::npos && mantissa.rfind(separator) != separatorAt))
        return std::nullopt;
    form.integerDigits = mantissa.substr(0, separatorAt);
    if (separatorAt != std::string_view::npos)
        form.fractionDigits = mantissa.substr(separatorAt + 1);

    std::string_view rest = core.substr(mantissaEnd);
    if (rest.empty())
        return form;
    if (rest[0] != 'e' && rest[0] != 'E')
        return std::nullopt;
    rest.remove_prefix(1);
    bool negativeExponent = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negativeExponent = rest[0] == '-';
        rest.remove_prefix(1);
    }
    for (char c : rest) {
        if (!IsDigit(c))
            return std::nullopt;
    }
    const std::size_t firstNonZero = rest.find_first_not_of('0');
    const std::string_view significant = firstNonZero == std::string_view::npos ? "" : rest.substr(firstNonZero);
    if (significant.size() > 4 || (significant.size() == 4 && significant.substr(0, 3) >= "500"))
        return std::nullopt;
    const int magnitude = significant.empty() ? 0 : std::stoi(std::string(significant));
    form.exponent = negativeExponent ? -magnitude : magnitude;
    return form;
}

// The x87 state that a caller of the conversion can have.
struct X87State {
    std::uint16_t control;
    std::uint16_t flags;
    std::uint32_t mxcsr;
    bool operator==(const X87State&) const = default;
};

X87State ReadState()
{
    std::uint16_t control, status;
    std::uint32_t mxcsr;
    asm volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2" : "=m"(control), "=m"(status), "=m"(mxcsr));
    return {control, std::uint16_t(status & 0x3F), mxcsr};
}

void WriteState(std::uint16_t control, std::uint16_t flags)
{
    struct {
        std::uint16_t control, unused0, status, unused1;
        std::uint32_t rest[5];
    } environment;
    static_assert(sizeof environment == 28);
    asm volatile("fnstenv %0" : "=m"(environment));
    environment.control = control;
    environment.status = std::uint16_t((environment.status & ~0xFF) | flags);
    asm volatile("fldenv %0" : : "m"(environment));
}

constexpr std::uint16_t kDefaultControlWord = 0x037F;
constexpr std::uint16_t kUnusualControlWord = 0x0A7F;  // round up, 53-bit significands

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::uint16_t pendingFlags = (data[0] >> 1) & 0x3F;
    const std::uint16_t callersControl = (data[0] & 0x80) ? kUnusualControlWord : kDefaultControlWord;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The conversion, as a caller with pending flags would call it.
    WriteState(callersControl, pendingFlags);
    const X87State before = ReadState();
    std::optional<long double> value;
    std::string message;
    try {
        value = StrToFloat(text, separator);
    } catch (const EConvertError& error) {
        message = error.Message();
    }
    const X87State after = ReadState();
    WriteState(kDefaultControlWord, 0);

    if (!(after == before))
        Fail(text, separator, "x87/SSE state changed");
    if (!value && message != "'" + std::string(text) + "' is not a valid floating point value")
        Fail(text, separator, "wrong message: " + message);

    const std::optional<Form> form = ReadForm(text, separator);
    if (!form) {
        if (value)
            Fail(text, separator, "not a number, but converted to " + Hex(*value));
        return 0;
    }

    // The written value is 0.d1d2…dS × 10^position.
    const std::string digits = form->integerDigits + form->fractionDigits;
    const std::size_t leadingZeros = std::min(digits.find_first_not_of('0'), digits.size());
    const long long significant = static_cast<long long>(digits.size() - leadingZeros);
    const long long position =
        static_cast<long long>(form->integerDigits.size()) - static_cast<long long>(leadingZeros) + form->exponent;
    const long long decimalExponent = form->exponent - static_cast<long long>(form->fractionDigits.size());

    // The same steps, each rounded as the x87 rounds it: the value exactly.
    const std::optional<long double> expected = ReferenceDecimalValue(form->negative, digits, decimalExponent);
    if (!expected && value)
        Fail(text, separator, "the steps overflow, but converted to " + Hex(*value));
    if (expected && !value)
        Fail(text, separator, "the steps give " + Hex(*expected) + ", but failed: " + message);
    if (expected && !SameBits(*value, *expected))
        Fail(text, separator, "got      " + Hex(*value) + "\nexpected " + Hex(*expected) + " (MPFR, step by step)");

    if (significant == 0 || position <= 4932) {
        if (!value)
            Fail(text, separator, "in range, but failed: " + message);
    } else if (position >= 4934) {
        if (value)
            Fail(text, separator, "out of range, but converted to " + Hex(*value));
    }
    if (!value)
        return 0;
    if (std::signbit(*value) != form->negative)
        Fail(text, separator, "wrong sign: " + Hex(*value));

    const std::string reference = std::string(form->negative ? "-" : "") +
                                  (form->integerDigits.empty() ? "0" : form->integerDigits) + "." +
                                  form->fractionDigits + "e" + std::to_string(form->exponent);
    const long double nearest = std::strtold(reference.c_str(), nullptr);
    if (significant <= 19 && std::llabs(decimalExponent) <= 27) {
        if (!SameBits(*value, nearest))
            Fail(text, separator, "got " + Hex(*value) + ", strtold gives " + Hex(nearest));
    } else if (std::fabs(nearest) >= 0x1p-16318L) {
        // Every step of the rule rounds once: about two per digit and three
        // for the scaling, each within half an ulp.
        const long double tolerance = (2.0L * significant + 8) * 0x1p-64L;
        if (std::fabs(*value - nearest) > tolerance * std::fabs(nearest))
            Fail(text, separator, "got " + Hex(*value) + ", strtold gives " + Hex(nearest));
    }
    return 0;
}

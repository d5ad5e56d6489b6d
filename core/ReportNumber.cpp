#include "ReportNumber.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PowersOfTen.h"

namespace {
constexpr int kSignificandDigits = 18;
constexpr int kMaxDigits = 7;  // at most 7 significant digits, at most 7 after the separator

// 10^n as an integer, n in [0, 19].
constexpr std::uint64_t Pow10(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// 10^n is exact in the 64-bit significand for n in [0, 27] (5^27 < 2^64), so
// scaling by it rounds only once.
constexpr int kExactPowers = 27;
static_assert(kExactPowers < kTenPowerCount);

std::string Zero(char separator) { return std::string("0") + separator + std::string(kMaxDigits, '0'); }

// |x| * 10^n in extended precision, rounded to the nearest integer (ties to
// even). n within the exact powers.
std::uint64_t ScaledSignificand(long double magnitude, int n)
{
    const long double scaled = n >= 0 ? magnitude * kTenPowers[n] : magnitude / kTenPowers[-n];
    return static_cast<std::uint64_t>(std::rint(scaled));
}

// The decimal exponent E (10^(E-1) <= |x| < 10^E) and the 18-digit significand
// |x| * 10^(18-E) of a normal |x|. False when |x| < 10^-8, which always
// prints as zero.
bool DecimalSignificand(long double magnitude, int& exponent, std::uint64_t& significand)
{
    constexpr std::uint64_t lowest = Pow10(kSignificandDigits - 1);
    constexpr std::uint64_t limit = Pow10(kSignificandDigits);
    int e = static_cast<int>(std::floor(std::log10(magnitude))) + 1;  // may be one off near 10^k
    if (e < -kMaxDigits - 1)
        return false;
    if (kSignificandDigits - e > -kExactPowers) {  // room for one step up
        // The estimate of E is settled by the significand it gives: a
        // significand of 19 digits (also one that rounded up to 10^18) means
        // E is one higher, one of 17 digits that it is one lower.
        std::uint64_t s = ScaledSignificand(magnitude, kSignificandDigits - e);
        for (int attempt = 0; attempt < 2 && (s >= limit || s < lowest); ++attempt) {
            e += s >= limit ? 1 : -1;
            s = ScaledSignificand(magnitude, kSignificandDigits - e);
        }
        if (s >= limit) {
            s /= 10;
            ++e;
        }
        exponent = e;
        significand = s;
        return e >= -kMaxDigits;
    }
    // From about 10^44 on no power of ten that scales |x| is exact in extended
    // precision; the digits then come from the exact decimal expansion,
    // rounded to 18 digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
    std::uint64_t s = 0;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            s = s * 10 + static_cast<std::uint64_t>(*p - '0');
    exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1;
    significand = s;
    return true;
}
}  // namespace

std::string FormatReportNumber(long double x, char separator)
{
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    const long double magnitude = std::fabs(x);
    if (magnitude < LDBL_MIN)  // zero, or too small to be a normal number
        return Zero(separator);

    int e;
    std::uint64_t significand;
    if (!DecimalSignificand(magnitude, e, significand))
        return Zero(separator);

    // The cut: at most 7 significant digits and at most 7 after the separator.
    const int kept = std::min(e + kMaxDigits, kMaxDigits);
    if (kept < 0)
        return Zero(separator);
    std::uint64_t digits = significand / Pow10(kSignificandDigits - kept);
    const unsigned next = static_cast<unsigned>(significand / Pow10(kSignificandDigits - kept - 1) % 10);
    if (next >= 5) {
        // A dropped 5 rounds away from zero; a carry out of the first digit
        // leaves the single digit 1 one decade up.
        ++digits;
        if (digits == Pow10(kept)) {
            digits = 1;
            ++e;
        }
    }
    if (digits == 0)
        return Zero(separator);
    std::string d = std::to_string(digits);
    d.erase(d.find_last_not_of('0') + 1);

    std::string text = std::signbit(x) ? "-" : "";
    if (e > kMaxDigits) {
        // Exponent form: 1,234568E7.
        text += d[0];
        if (d.size() > 1) {
            text += separator;
            text.append(d, 1);
        }
        text += 'E';
        text += std::to_string(e - 1);
        return text;
    }
    // Fixed form: the integer part, the separator, exactly 7 decimals.
    std::string fraction;
    if (e <= 0) {
        text += '0';
        fraction.assign(static_cast<std::size_t>(-e), '0');
        fraction += d;
    } else {
        const std::size_t integerDigits = static_cast<std::size_t>(e);
        const std::string integerPart = d.substr(0, integerDigits);
        text += integerPart;
        text.append(integerDigits - integerPart.size(), '0');
        if (d.size() > integerDigits)
            fraction = d.substr(integerDigits);
    }
    fraction.resize(kMaxDigits, '0');
    text += separator;
    text += fraction;
    return text;
}

#pragma once
// Helpers for the tests of 80-bit extended reals: compare them bit for bit
// or to the digits an example gives, print them so that a one-ulp
// difference shows, and read the x87 status and control words.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// The 80 bits of an extended real: 64-bit significand with its explicit
// leading bit, then sign and 15-bit biased exponent.
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(long double x)
{
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof bits.signAndExponent);
    return bits;
}

// "%La" and the raw bits, so that a one-ulp difference is visible.
inline std::string Hex(long double x)
{
    const ExtendedBits bits = BitsOf(x);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%La [%04X:%016llX]", x, unsigned(bits.signAndExponent),
                  static_cast<unsigned long long>(bits.significand));
    return buffer;
}

// Same value, same sign (so -0 differs from +0), same bits; on failure both
// in hex and in decimal.
inline ::testing::AssertionResult SameExtended(long double actual, long double expected)
{
    if (BitsOf(actual) == BitsOf(expected))
        return ::testing::AssertionSuccess();
    char decimal[2][64];
    std::snprintf(decimal[0], sizeof decimal[0], "%.21Lg", actual);
    std::snprintf(decimal[1], sizeof decimal[1], "%.21Lg", expected);
    return ::testing::AssertionFailure() << "got      " << Hex(actual) << " (" << decimal[0] << ")\n"
                                         << "expected " << Hex(expected) << " (" << decimal[1] << ")";
}

// x written with as many significant digits as `expected` shows ("%.nLg"), to
// compare with an example value given to those digits.
inline std::string ToDigitsOf(long double x, const char* expected)
{
    int digits = 0;
    bool leading = true;
    for (const char* p = expected; *p && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (leading && *p == '0')
            continue;
        leading = false;
        ++digits;
    }
    char text[80];
    std::snprintf(text, sizeof text, "%.*Lg", digits > 0 ? digits : 1, x);
    return text;
}

#define EXPECT_DIGITS(actual, expected)                                                        \
    do {                                                                                       \
        const long double value_ = (actual);                                                   \
        EXPECT_EQ(ToDigitsOf(value_, expected), std::string(expected)) << "value " << Hex(value_); \
    } while (0)

// Whether a fault that is an error (invalid, division by zero, overflow) is
// pending in the flags.
inline bool FaultPending() { return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0; }

// The x87 exception flags: invalid, denormal, zero divide, overflow,
// underflow, precision.
inline constexpr std::uint16_t kX87ExceptionFlags = 0x3F;

inline std::uint16_t X87StatusWord()
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    return status;
}

inline std::uint16_t X87ControlWord()
{
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void SetX87ControlWord(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }

inline void ClearX87Flags() { asm volatile("fnclex"); }

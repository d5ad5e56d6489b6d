#pragma once
// Bit-exact comparison of 80-bit extended reals for tests, and access to the
// x87 status and control words.

#include <gtest/gtest.h>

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
inline std::string ExtendedToHex(long double x)
{
    const ExtendedBits bits = BitsOf(x);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%La [%04X:%016llX]", x, unsigned(bits.signAndExponent),
                  static_cast<unsigned long long>(bits.significand));
    return buffer;
}

// Same value, same sign (so -0 differs from +0), same bits.
inline ::testing::AssertionResult SameExtended(long double actual, long double expected)
{
    if (BitsOf(actual) == BitsOf(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got      " << ExtendedToHex(actual) << "\n"
                                         << "expected " << ExtendedToHex(expected);
}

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

#pragma once
// Helpers shared by the core's tests: compare extended reals bit for bit or
// to the digits an example gives, printing both values in hex on failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

inline std::string Hex(long double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

// The same value and the same sign (so -0 differs from +0).
inline ::testing::AssertionResult SameValue(long double actual, long double expected)
{
    if (actual == expected && std::signbit(actual) == std::signbit(expected))
        return ::testing::AssertionSuccess();
    if (std::isnan(actual) && std::isnan(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << Hex(actual) << " (" << std::to_string(actual) << "), expected "
                                         << Hex(expected);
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

#define EXPECT_DIGITS(actual, expected)                                                    \
    do {                                                                                   \
        const long double value_ = (actual);                                               \
        EXPECT_EQ(ToDigitsOf(value_, expected), std::string(expected)) << "value " << Hex(value_); \
    } while (0)

// The number format of the report lines.

#include "FloatEnv.h"
#include "ReportNumber.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {
TEST(ReportNumber, Examples)
{
    SetFloatingPointEnvironment();
    const struct {
        long double x;
        const char* expected;
    } cases[] = {
        // Ordinary minima: 7 digits after the separator, 7 significant at most.
        {0.699704365L, "0,6997044"},
        {6.246484558L, "6,2464850"},
        {10.876695781L, "10,8767000"},
        {1234.56789L, "1234,5680000"},
        {0.0123456789L, "0,0123457"},
        {-6.2831853L, "-6,2831850"},
        {1, "1,0000000"},
        {0.5L, "0,5000000"},
        // A dropped 5 rounds away from zero, also when exactly 5.
        {0.00390625L, "0,0039063"},
        {-0.00390625L, "-0,0039063"},
        {9999999.5L, "1E7"},
        // Carries.
        {99.99999996L, "100,0000000"},
        {0.99999996L, "1,0000000"},
        {9.99999995L, "10,0000000"},
        // The cut before the first digit.
        {0.00000005L, "0,0000001"},
        {-0.00000005L, "-0,0000001"},
        {0.00000004L, "0,0000000"},
        {-0.00000004L, "0,0000000"},
        {0.000000099L, "0,0000001"},
        {1e-9L, "0,0000000"},
        {1e-300L, "0,0000000"},
        // Zero, negative zero and what is too small to be normal.
        {0, "0,0000000"},
        {-0.0L, "0,0000000"},
        {LDBL_TRUE_MIN, "0,0000000"},
        {-LDBL_MIN / 2, "0,0000000"},
        // From 10^7 on, the exponent form.
        {9999999.4L, "9999999,0000000"},
        {9999999.6L, "1E7"},
        {10000000, "1E7"},
        {12345678.9L, "1,234568E7"},
        {-12345678.9L, "-1,234568E7"},
        {1.5e19L, "1,5E19"},
        {-9.2233720368547758e18L, "-9,223372E18"},
        {123456789012345678901234567890.0L, "1,234568E29"},
        {1e44L, "1E44"},
        {1.23456789e45L, "1,234568E45"},
        {9.9999999e99L, "1E100"},
        {LDBL_MAX, "1,189731E4932"},
        {-LDBL_MAX, "-1,189731E4932"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatReportNumber(c.x, ','), c.expected);
    }
}

TEST(ReportNumber, WritesTheSeparatorItIsGiven)
{
    EXPECT_EQ(FormatReportNumber(0.699704365L, '.'), "0.6997044");
    EXPECT_EQ(FormatReportNumber(12345678.9L, '.'), "1.234568E7");
    EXPECT_EQ(FormatReportNumber(0, '.'), "0.0000000");
}

TEST(ReportNumber, EveryDecadeEdge)
{
    // Around each power of ten the decimal exponent must be the right one:
    // the text of 10^k and of the reals next to it reads as 10^k.
    for (int k = -7; k <= 60; ++k) {
        const long double p = std::pow(10.0L, static_cast<long double>(k));
        for (long double x : {std::nextafter(p, 0.0L), p, std::nextafter(p, LDBL_MAX)}) {
            const std::string text = FormatReportNumber(x, '.');
            SCOPED_TRACE(text);
            if (k < 7)
                EXPECT_NEAR(std::stold(text), p, p * 1e-6L);
            else
                EXPECT_EQ(text, "1E" + std::to_string(k));
        }
    }
}
}  // namespace

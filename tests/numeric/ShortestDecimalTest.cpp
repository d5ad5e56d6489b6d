// The shortest decimal text of an 80-bit value: it reads back to the same
// bits, in at most 21 significant digits.
#include "ExtendedTesting.h"
#include "ShortestDecimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {
TEST(ShortestDecimal, Examples)
{
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {6.246484558L, "6,246484558"}, {0.1L, "0,1"}, {-0.00001L, "-0,00001"}, {0.000001L, "1E-6"},
        {0, "0"}, {-0.0L, "-0"}, {12, "12"}, {1e14L, "100000000000000"}, {1e15L, "1E15"},
        {1.0L / 3, "0,33333333333333333334"}, {0.381966011L, "0,381966011"}, {LDBL_MAX, "1,189731495357231765E4932"},
        {LDBL_TRUE_MIN, "4E-4951"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestDecimal(c.x, ','), c.text) << Hex(c.x);
    EXPECT_EQ(ShortestDecimal(6.5L, '.'), "6.5");
}

TEST(ShortestDecimal, TheExponentFormKeepsTheDigits)
{
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {6.246484558L, "6,246484558E0"}, {0.1L, "1E-1"}, {-0.00001L, "-1E-5"}, {0.000001L, "1E-6"},
        {0, "0"}, {-0.0L, "-0"}, {12, "1,2E1"}, {1e15L, "1E15"}, {-2.5e-17L, "-2,5E-17"},
        {0.0000100499975294938330775L, "1,00499975294938330775E-5"}, {LDBL_TRUE_MIN, "4E-4951"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestDecimalExponent(c.x, ','), c.text) << Hex(c.x);
}

TEST(ShortestDecimal, ReadsBackBitForBitAndIsShortest)
{
    // The C library reads the text back (the program's own conversion is
    // exact only up to 19 digits).
    std::mt19937_64 random(16);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        const long double x =
            std::ldexp(static_cast<long double>(unit(random)) + unit(random) * 0x1p-53L, static_cast<int>(unit(random) * 140) - 70);
        std::string text = ShortestDecimal(x, '.');
        SCOPED_TRACE(text);
        if (const std::size_t e = text.find('E'); e != std::string::npos)
            text[e] = 'e';
        ASSERT_TRUE(SameExtended(std::strtold(text.c_str(), nullptr), x));
        int digits = 0;
        // Significant: from the first digit that is not 0.
        const std::string mantissa = text.substr(0, text.find('e'));
        for (char c : mantissa.substr(mantissa.find_first_of("123456789")))
            digits += c >= '0' && c <= '9';
        ASSERT_LE(digits, 21);
    }
}
}  // namespace

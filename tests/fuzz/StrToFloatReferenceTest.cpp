// The text-to-number conversion against a second computation of its steps
// (MPFR, 64-bit precision, the extended exponent range, powers of ten of its
// own), bit for bit: every power of ten the scaling can meet, denormals,
// overflow, and long whole numbers that round at many steps.

#include "ConversionReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "Errors.h"
#include "ExtendedTesting.h"
#include "StrToFloat.h"

namespace {

// The largest exponent magnitude a text can write: digits are read while it
// is below 500.
constexpr std::int64_t kLargestWrittenExponent = 4999;

// A text that writes digits × 10^n, with digits after the separator where n
// is below what an exponent can write.
std::string TextOf(bool negative, const std::string& digits, std::int64_t n)
{
    const std::int64_t fractionLength = std::max<std::int64_t>(0, -kLargestWrittenExponent - n);
    const std::int64_t length = std::int64_t(digits.size());
    std::string text = negative ? "-" : "";
    if (fractionLength >= length)
        text += "0," + std::string(std::size_t(fractionLength - length), '0') + digits;
    else
        text += digits.substr(0, std::size_t(length - fractionLength)) + "," +
                digits.substr(std::size_t(length - fractionLength));
    return text + "e" + std::to_string(n + fractionLength);
}

// The conversion of the text for digits × 10^n against the reference.
void VerifyAgainstReference(bool negative, const std::string& digits, std::int64_t n)
{
    const std::string text = TextOf(negative, digits, n);
    SCOPED_TRACE("text \"" + (text.size() > 120 ? text.substr(0, 60) + "…" + text.substr(text.size() - 60) : text) +
                 "\" (" + std::to_string(text.size()) + " characters)");
    const std::optional<long double> expected = ReferenceDecimalValue(negative, digits, n);
    try {
        const long double value = StrToFloat(text, ',');
        if (expected)
            EXPECT_TRUE(SameExtended(value, *expected));
        else
            ADD_FAILURE() << "converted to " << Hex(value) << ", but the steps overflow";
    } catch (const EConvertError& error) {
        if (expected)
            ADD_FAILURE() << "failed (" << error.Message() << "), expected " << Hex(*expected);
    }
}

// The reference itself: where the steps round once, it is the correctly
// rounded value; below the normal range it makes denormals and zeros; too
// large a value has none.
TEST(ConversionReferenceTest, AgreesWithKnownValues)
{
    const struct {
        const char* digits;
        std::int64_t n;
        std::optional<long double> value;
    } cases[] = {
        {"1", 0, 1.0L},
        {"2", -1, 0.2L},
        {"1", 28, 1e28L},
        {"1", 32, 1e32L},
        {"1", -28, 1.0L / 1e28L},
        {"1", -32, 1.0L / 1e32L},
        {"9999999999999999999", 27, 9999999999999999999e27L},
        {"18446744073709551617", 0, 0x1p64L},  // a tie in the gathering, to even
        {"0000", 4999, 0.0L},
        {"1", 4932, 1e4L * 1e320L * 1e4608L},
        {"1", 4933, std::nullopt},
        {"1", -4940, 1.0L / 1e12L / 1e320L / 1e4608L},  // a denormal
        {"4", -4951, 4.0L / 1e23L / 1e320L / 1e4608L},  // near the smallest denormal
        {"1", -4952, 0.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + "e" + std::to_string(c.n));
        const std::optional<long double> reference = ReferenceDecimalValue(false, c.digits, c.n);
        ASSERT_EQ(reference.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_TRUE(SameExtended(*reference, *c.value));
        }
    }
    EXPECT_TRUE(SameExtended(*ReferenceDecimalValue(true, "0", 0), -0.0L));
    EXPECT_TRUE(SameExtended(*ReferenceDecimalValue(true, "1", -4952), -0.0L));
}

// Every decimal exponent a text can reach, from beyond the smallest denormal
// to beyond the largest value, with whole numbers that are exact, that round
// once, and that round at several steps: each table entry is met in every
// combination with the others.
TEST(StrToFloatReferenceTest, EveryPowerOfTen)
{
    const std::string significands[] = {
        "1",
        "7",
        "9999999999999999999",          // 19 digits, exact
        "18446744073709551617",         // 2^64 + 1: a tie
        "31415926535897932384626433",  // rounded at several steps
    };
    for (std::int64_t n = -5400; n <= kLargestWrittenExponent; ++n) {
        for (const std::string& digits : significands) {
            VerifyAgainstReference(n % 2 != 0, digits, n);
            if (HasFailure())
                return;
        }
    }
}

// Random digits and exponents from a fixed seed, weighted to where the
// rounding is delicate: the denormal range, the top of the range, and whole
// numbers of many digits.
TEST(StrToFloatReferenceTest, RandomTexts)
{
    std::mt19937_64 random(20261216);
    auto between = [&](std::int64_t low, std::int64_t high) {
        return low + std::int64_t(random() % std::uint64_t(high - low + 1));
    };
    for (int t = 0; t < 40000; ++t) {
        const std::int64_t length = t % 200 == 0 ? between(1000, 4930) : t % 401 == 0 ? between(4931, 12000) : between(1, 45);
        std::string digits;
        for (std::int64_t d = 0; d < length; ++d)
            digits += char('0' + between(0, 9));
        std::int64_t n = 0;
        switch (t % 4) {
        case 0: n = between(-5400 - length, kLargestWrittenExponent); break;
        case 1: n = between(-4970, -4920) - length; break;  // denormals
        case 2: n = between(4925, 4935) - length; break;    // the largest values
        case 3: n = between(-40, 40); break;
        }
        VerifyAgainstReference(t % 3 == 0, digits, n);
        if (HasFailure())
            return;
    }
}

// A whole number of 4901 digits divided by 10^(512·10) and more: the factor
// beyond the extended range is applied in parts, and the quotient
// 1.111…e-301 is compared bit for bit.
TEST(StrToFloatReferenceTest, DivisionBeyondTheExtendedRange)
{
    const std::string digits = std::string(300, '0') + std::string(4901, '1');
    VerifyAgainstReference(false, digits, -5201);
    VerifyAgainstReference(true, std::string(4900, '9'), -5400);
    VerifyAgainstReference(false, std::string(4000, '3'), -9000);
}

// More digits than a whole number in the extended range can hold: the
// gathering stops at the digit that would overflow and the rest count as
// powers of ten, so values in range convert and values beyond it fail.
TEST(StrToFloatReferenceTest, MoreDigitsThanTheExtendedRangeHolds)
{
    const struct {
        std::string digits;
        std::int64_t n;
    } cases[] = {
        {"1" + std::string(5000, '0'), -5000},
        {"1" + std::string(5000, '0'), -4990},
        {"1" + std::string(5000, '0'), -68},  // 10^4932
        {"1" + std::string(5000, '0'), -67},  // 10^4933: fails
        {"2" + std::string(5000, '0'), -68},  // 2·10^4932: fails
        {std::string(5000, '9'), -5000},
        {std::string(4933, '9'), -4933},
        {std::string(32765, '3'), -32765},
        {std::string(30000, '7'), -29999},
        {std::string(9000, '1'), -9000 - 4940},  // a denormal
    };
    for (const auto& c : cases) {
        VerifyAgainstReference(false, c.digits, c.n);
        VerifyAgainstReference(true, c.digits, c.n);
    }
    EXPECT_TRUE(ReferenceDecimalValue(false, "1" + std::string(5000, '0'), -5000).has_value());
    EXPECT_FALSE(ReferenceDecimalValue(false, "1" + std::string(5000, '0'), -67).has_value());
}

}  // namespace

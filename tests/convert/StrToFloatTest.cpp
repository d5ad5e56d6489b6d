// Text to number: the form a field text must have, its exact value, the
// error for a text that does not convert, and the floating-point environment
// around the conversion.

#include "StrToFloat.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "Errors.h"
#include "ExtendedTesting.h"

namespace {

std::string ConversionMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

// The value of a text that converts, checked bit for bit (sign included), or
// the error with its message for one that does not.
void verify(std::string_view text, char separator, std::optional<long double> expected)
{
    SCOPED_TRACE("text \"" + std::string(text) + "\", separator '" + separator + "'");
    try {
        const long double value = StrToFloat(text, separator);
        if (!expected)
            ADD_FAILURE() << "converted to " << Hex(value) << ", expected EConvertError";
        else
            EXPECT_TRUE(SameExtended(value, *expected));
    } catch (const EConvertError& error) {
        if (expected)
            ADD_FAILURE() << "EConvertError \"" << error.Message() << "\", expected " << Hex(*expected);
        else
            EXPECT_EQ(error.Message(), ConversionMessage(text));
    }
}

// The text written for the other separator: ',' and '.' change places, so a
// "." that is wrong with ',' becomes a "," that is wrong with '.'.
std::string WithSeparatorsSwapped(std::string_view text)
{
    std::string swapped(text);
    for (char& c : swapped) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return swapped;
}

constexpr std::nullopt_t kFails = std::nullopt;

struct Example {
    std::string_view text;  // written with ',' as the separator
    std::optional<long double> value;
};

// Where the value passes through more than one rounding, the expectation
// spells the rule out: the factors 10^(m mod 32), 10^(32·((m div 32) mod 16))
// and 10^(512·(m div 512)) in turn, each a correctly rounded literal.
const Example kExamples[] = {
    // The window's start texts.
    {"0,2", 0.2L},
    {"12", 12.0L},
    {"0,001", 0.001L},
    {"0,00001", 1e-5L},
    {"0,1", 0.1L},

    // Texts that convert.
    {",", 0.0L},
    {"-,", -0.0L},
    {" -1,5e1 ", -15.0L},
    {"1e", 1.0L},
    {"+,5", 0.5L},
    {"1e-2", 0.01L},
    {"5,", 5.0L},
    {",e5", 0.0L},
    {"-0", -0.0L},
    {"+1", 1.0L},
    {"-1E2", -100.0L},
    {"1e+", 1.0L},
    {"1e-", 1.0L},
    {"1e+2", 100.0L},
    {"1e5   ", 1e5L},
    {"   7", 7.0L},
    {"1,5000", 1.5L},
    {"0000000000000000000000000000001", 1.0L},
    {"123456789,0123456789", 123456789.0123456789L},

    // Texts that fail.
    {"", kFails},
    {" ", kFails},
    {"-", kFails},
    {"+", kFails},
    {"1.5", kFails},
    {"1 000", kFails},
    {"1,2,3", kFails},
    {",,", kFails},
    {"--1", kFails},
    {"+-1", kFails},
    {"- 1", kFails},
    {"1-", kFails},
    {"1+", kFails},
    {"e5", kFails},
    {"1e5e", kFails},
    {"1e 5", kFails},
    {"1e--1", kFails},
    {"1e+-1", kFails},
    {"1 e5", kFails},
    {"1x", kFails},
    {"0x10", kFails},
    {"inf", kFails},
    {"nan", kFails},
    {"\t1", kFails},
    {"1\t", kFails},
    {"1\n", kFails},
    {"\xC2\xA0" "1", kFails},  // no-break space
    {"\xD9\xAB" "5", kFails},  // Arabic decimal separator

    // The exponent: digits read while its magnitude is below 500; the digit
    // reaching 500 or more is the last one read.
    {"1e000000000000000000000000000002", 100.0L},
    {"1e0499", 1e19L * 1e480L},
    {"1e500", 1e20L * 1e480L},
    {"1e-500", 1.0L / 1e20L / 1e480L},
    {"1e5000", kFails},
    {"1e-5000", kFails},
    {"1e5001", kFails},
    {"1e4999", kFails},        // read, but beyond the extended range
    {"1e-4999", 0.0L},         // read, and below the smallest denormal
    {"-1e-4999", -0.0L},

    // The ends of the extended range.
    {"1e4931", 1e3L * 1e320L * 1e4608L},
    {"11e4931", 11.0L * 1e3L * 1e320L * 1e4608L},
    {"12e4931", kFails},  // 1.2e4932 > LDBL_MAX ≈ 1.19e4932
    {"1e4932", 1e4L * 1e320L * 1e4608L},
    {"1e4933", kFails},
    {"-1e4933", kFails},
    {"1e-4931", 1.0L / 1e3L / 1e320L / 1e4608L},
    {"1e-4940", 1.0L / 1e12L / 1e320L / 1e4608L},  // a denormal
    {"4e-4951", 4.0L / 1e23L / 1e320L / 1e4608L},  // near the smallest denormal
    {"1e-4952", 0.0L},                             // rounds to zero

    // The whole number is gathered in extended precision, each step rounded
    // to nearest with ties to even.
    {"18446744073709551615", 0x1.fffffffffffffffep63L},  // 2^64 - 1: exact
    {"18446744073709551617", 0x1p64L},          // 2^64 + 1: a tie, to even
    {"18446744073709551619", 0x1p64L + 4.0L},   // 2^64 + 3: a tie, to even
};

TEST(StrToFloatTest, ExamplesWithCommaAndWithPoint)
{
    for (const Example& example : kExamples) {
        verify(example.text, ',', example.value);
        verify(WithSeparatorsSwapped(example.text), '.', example.value);
    }
}

TEST(StrToFloatTest, MessageQuotesTheWholeTextUnaltered)
{
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"1,2,3", "'1,2,3' is not a valid floating point value"},
        {"-", "'-' is not a valid floating point value"},
        {"", "'' is not a valid floating point value"},
        {"  1 2  ", "'  1 2  ' is not a valid floating point value"},
        {"1,5 кг", "'1,5 кг' is not a valid floating point value"},
        {"1e4933", "'1e4933' is not a valid floating point value"},
        {std::string("1\0" "2", 3), std::string("'1\0" "2' is not a valid floating point value", 41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            StrToFloat(c.text, ',');
            ADD_FAILURE() << "converted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message);
            EXPECT_EQ(std::string(error.what()), c.message.c_str());
        }
    }
}

// Texts far longer than a field shows, as a paste can bring them.
TEST(StrToFloatTest, LongTexts)
{
    const std::string zeros5000(5000, '0');

    // Leading zeros add nothing to the whole number, only to the count of
    // digits after the separator: 10^-5001 · 10^4999.
    verify("0," + zeros5000 + "1e4999", ',', 0.01L);
    verify(zeros5000 + "7" + ",", ',', 7.0L);
    verify("-0," + zeros5000 + "1", ',', -0.0L);
    verify(std::string(100000, ' ') + "1" + std::string(100000, ' '), ',', 1.0L);

    // Values beyond the extended range, however many digits write them.
    verify("1" + zeros5000, ',', kFails);
    verify("1" + zeros5000 + "," + zeros5000, ',', kFails);
    verify(std::string(1000000, '9'), ',', kFails);
    verify("2" + zeros5000 + "e-68", ',', kFails);  // 2·10^4932
}

// More digits than a whole number in the extended range can hold (about
// 4932), for values well inside the range: they convert, to within the
// roundings of the gathering. They used to fail, the whole number having
// overflowed on the way.
TEST(StrToFloatTest, MoreDigitsThanTheExtendedRangeHolds)
{
    const std::string zeros5000(5000, '0');
    const std::string nines5000(5000, '9');
    std::string pi = "3";
    for (int i = 0; i < 500; ++i)
        pi += "1415926535";  // not π, but digits that round at every step
    const struct {
        std::string text;
        long double value;
    } cases[] = {
        {"1," + zeros5000, 1.0L},
        {"-1," + zeros5000 + "e-3", -0.001L},
        {"1" + zeros5000 + "e-4990", 1e10L},
        {"0," + nines5000, 1.0L},
        {"," + pi + pi, 0.31415926535141592653L},
        {pi.substr(0, 3000) + "," + pi + "e-2999", 3.1415926535141592653L},
        {"0," + std::string(30000, '7'), 0.77777777777777777778L},
        {"0," + std::string(32765, '3'), 0.33333333333333333333L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30) + "… (" + std::to_string(c.text.size()) + " characters)");
        try {
            const long double value = StrToFloat(c.text, ',');
            EXPECT_NEAR(value / c.value, 1.0L, 1e-15L) << Hex(value);
        } catch (const EConvertError&) {
            ADD_FAILURE() << "failed";
        }
    }
}

// 10^(512·(m div 512)) is beyond the extended range from m = 5120 on; a
// quotient by it may still be an ordinary number. 4901 significant digits
// with 300 zeros in front of them after the separator write 1.111…e-301.
TEST(StrToFloatTest, DivisionByAPowerOfTenBeyondTheExtendedRange)
{
    const std::string text = "0," + std::string(300, '0') + std::string(4901, '1');
    const long double value = StrToFloat(text, ',');
    const long double expected = 1.0L / 9.0L * 1e-300L;
    // The whole number went through thousands of roundings, so only nearly.
    EXPECT_NEAR(value / expected, 1.0L, 1e-15L) << Hex(value);
}

// Digits and exponents written out in full, compared with the correctly
// rounded strtold: with at most 19 significant digits and |n| <= 27 the rule
// has one rounding only, so the two must agree bit for bit.
TEST(StrToFloatTest, AgreesWithStrtoldForNineteenDigitsAndSmallExponents)
{
    std::mt19937_64 random(20240611);
    auto below = [&](int bound) { return int(random() % unsigned(bound)); };
    constexpr int kTexts = 200000;
    int checked = 0;
    for (int t = 0; t < kTexts; ++t) {
        const char separator = t % 2 ? ',' : '.';
        const int significant = 1 + below(19);
        std::string digits(below(4), '0');  // leading zeros count for nothing
        for (int d = 0; d < significant; ++d)
            digits += char('0' + below(10));
        const int fractionLength = below(int(digits.size()) + 1);
        const bool writeSeparator = fractionLength > 0 || below(2);
        const int n = below(55) - 27;
        const int exponent = n + fractionLength;
        const bool writeExponent = exponent != 0 || below(2);
        const char sign = "+- "[below(3)];

        const std::string integerPart = digits.substr(0, digits.size() - fractionLength);
        const std::string fractionPart = digits.substr(digits.size() - fractionLength);
        std::string text(below(3), ' ');
        if (sign != ' ')
            text += sign;
        text += integerPart;
        if (writeSeparator)
            text += separator;
        text += fractionPart;
        if (writeExponent) {
            text += below(2) ? 'e' : 'E';
            if (exponent < 0)
                text += '-';
            else if (below(2))
                text += '+';
            text += std::string(below(3), '0') + std::to_string(std::abs(exponent));
        }
        text += std::string(below(3), ' ');

        const std::string reference = (sign == '-' ? "-" : "") + (integerPart.empty() ? "0" : integerPart) +
                                      "." + fractionPart + "e" + std::to_string(exponent);
        SCOPED_TRACE("reference " + reference);
        verify(text, separator, std::strtold(reference.c_str(), nullptr));
        if (HasFailure())
            break;
        ++checked;
    }
    EXPECT_EQ(checked, kTexts);
}

// The conversion works under an x87 environment of its own and hands the
// caller's back untouched: control word, and pending flags neither added nor
// taken away. The core finds its faults by reading these flags.
class StrToFloatEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fegetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
        ClearX87Flags();  // the denormal flag too, which feclearexcept leaves
    }
    void TearDown() override
    {
        ClearX87Flags();
        std::fesetenv(&saved_);
    }

    std::fenv_t saved_;
};

volatile long double zero = 0.0L;

TEST_F(StrToFloatEnvironmentTest, RaisesNoFlagOfItsOwn)
{
    for (const char* text : {"0,1", "1e4931", "1e-4940", "1e-4999", "18446744073709551617"}) {
        SCOPED_TRACE(text);
        StrToFloat(text, ',');
        const std::uint16_t x87Flags = X87StatusWord() & kX87ExceptionFlags;
        const int anyFlags = std::fetestexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(x87Flags, 0);
        EXPECT_EQ(anyFlags, 0);
    }
    // Overflow is found, and leaves no flag either.
    EXPECT_THROW(StrToFloat("1e4999", ','), EConvertError);
    EXPECT_EQ(X87StatusWord() & kX87ExceptionFlags, 0);
}

TEST_F(StrToFloatEnvironmentTest, KeepsTheCallersPendingFlags)
{
    // Zero divide pending from the caller's own arithmetic.
    const volatile long double quotient = 1.0L / zero;
    (void)quotient;
    const std::uint16_t pending = X87StatusWord() & kX87ExceptionFlags;
    ASSERT_NE(pending, 0);

    EXPECT_TRUE(SameExtended(StrToFloat("0,1", ','), 0.1L));
    EXPECT_EQ(X87StatusWord() & kX87ExceptionFlags, pending);
    EXPECT_THROW(StrToFloat("1e4999", ','), EConvertError);
    EXPECT_EQ(X87StatusWord() & kX87ExceptionFlags, pending);
}

TEST_F(StrToFloatEnvironmentTest, RoundsToNearestWhateverTheCallersControlWord)
{
    // Round toward zero, 53-bit significands, all exceptions masked.
    const std::uint16_t callers = 0x0E7F;
    SetX87ControlWord(callers);
    const long double tenth = StrToFloat("0,1", ',');
    const long double third = StrToFloat("0,3333333333333333333", ',');
    EXPECT_EQ(X87ControlWord(), callers);
    SetX87ControlWord(0x037F);
    EXPECT_TRUE(SameExtended(tenth, 0.1L));
    EXPECT_TRUE(SameExtended(third, 0.3333333333333333333L));
}

}  // namespace

// f(x) = e^x / x^3 - 30 cos x in extended precision, its errors and the
// floating-point environment it leaves behind.

#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FloatEnv.h"
#include "Objective.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

namespace {
// Raises the three x87 fault flags with real (masked) operations.
void RaiseX87Flags()
{
    // volatile keeps the compiler from working these out at compile time, so the operations really
    // run and set the flags.
    volatile long double zero = 0, one = 1, big = LDBL_MAX;
    volatile long double r;
    // In order, these three raise zero-divide, invalid operation and overflow; the flags are
    // sticky, so all of them are still set on return.
    r = one / zero;
    r = zero / zero;
    r = big * big;
    (void)r;
}

enum class Outcome { Finite, ZeroDivide, Overflow };

// Sets value only for Finite; when f throws, the assignment never happens and the caller's value
// stays. An error of another kind, such as EInvalidOp, is not caught here and fails the calling
// test.
Outcome Evaluate(long double x, long double& value)
{
    try {
        value = f(x);
        return Outcome::Finite;
    } catch (const EZeroDivide&) {
        return Outcome::ZeroDivide;
    } catch (const EOverflow&) {
        return Outcome::Overflow;
    }
}

class Objective : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
};

TEST_F(Objective, ValuesToTheDigitsShown)
{
    // 11356 lies just below the overflow of e^x: the exponential is about 7e4931, and dividing by
    // x^3 brings it down to 4.8e4919.
    const struct {
        long double x;
        const char* expected;
    } cases[] = {
        {1, "-13.4907873476"},  {3, "30.4436836729"},   {0.2L, "123.273347435"},
        {-1, "-16.5769486172"}, {-20000, "-24.39599072"}, {11356, "4.81349e+4919"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.x));
        EXPECT_DIGITS(f(c.x), c.expected);
    }
}

TEST_F(Objective, WhereTheExponentialIsZeroOnlyTheCosineTermIsLeft)
{
    // e^x is zero, so t is a zero and f is exactly -(cos x * 30).
    for (long double x : {-20000.0L, -1e6L, -1e18L, std::nextafter(-0x1p63L, 0.0L)}) {
        SCOPED_TRACE(Hex(x));
        EXPECT_TRUE(SameExtended(f(x), -(cosl(x) * 30)));
    }
    // From 2^63 on the cosine term is 0: f is a negative zero, not -30 cos x.
    for (long double x : {-0x1p63L, -1e19L, -1e100L, -1e1644L}) {
        // A zero divided by a negative cube is -0, and -0 minus +0 stays -0. The cube of -1e1644
        // is -1e4932, still within LDBL_MAX (about 1.19e4932).
        SCOPED_TRACE(Hex(x));
        EXPECT_TRUE(SameExtended(f(x), -0.0L));
    }
}

TEST_F(Objective, FaultsRaiseTheirErrorAndLeaveNothingPending)
{
    // Its cube, 2^-16446, is half of the smallest denormal, a tie that rounds to even, so to zero.
    // The next real up has a cube that rounds to 2^-16445; the quotient is then near 2^16445,
    // which overflows instead.
    const long double cubeUnderflow = 0x1p-5482L;  // the largest |x| whose cube rounds to zero
    const struct {
        long double x;
        std::string kind;
        const char* message;
    } cases[] = {
        {0.0L, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {-0.0L, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {5e-1651L, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {cubeUnderflow, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {-cubeUnderflow, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {LDBL_TRUE_MIN, KindOf<EZeroDivide>(), "Floating point division by zero"},
        {std::nextafter(cubeUnderflow, 1.0L), KindOf<EOverflow>(), "Floating point overflow"},
        {-std::nextafter(cubeUnderflow, 1.0L), KindOf<EOverflow>(), "Floating point overflow"},
        {1e-1645L, KindOf<EOverflow>(), "Floating point overflow"},
        {11357, KindOf<EOverflow>(), "Floating point overflow"},
        {11356.53L, KindOf<EOverflow>(), "Floating point overflow"},
        {1e300L, KindOf<EOverflow>(), "Floating point overflow"},
        {LDBL_MAX, KindOf<EOverflow>(), "Floating point overflow"},
        {-1.1e1644L, KindOf<EOverflow>(), "Floating point overflow"},  // the cube
        {-LDBL_MAX, KindOf<EOverflow>(), "Floating point overflow"},
    };
    // Taken before any failure, as the reference for the calls that follow each error.
    const long double fOfOne = f(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.x));
        try {
            const long double value = f(c.x);
            ADD_FAILURE() << "no error, returned " << Hex(value);
        } catch (const EMathError& e) {
            // The catch takes the base class, so the exact kind has to be compared separately.
            EXPECT_EQ(KindOf(e), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
        // Must come before the next f(1), which would itself clear a flag left by the failed call.
        EXPECT_FALSE(FaultPending());
        EXPECT_TRUE(SameExtended(f(1), fOfOne));  // the next call computes as usual
    }
}

TEST_F(Objective, FlagsLeftByEarlierWorkDoNotMakeAnError)
{
    const long double clean = f(1);
    RaiseX87Flags();
    // Without a flag pending here, the checks below would prove nothing.
    ASSERT_TRUE(FaultPending());
    EXPECT_TRUE(SameExtended(f(1), clean));
    EXPECT_FALSE(FaultPending());
}

TEST_F(Objective, ANanArgumentIsAnInvalidOperation)
{
    EXPECT_THROW(f(std::nanl("")), EInvalidOp);
    EXPECT_FALSE(FaultPending());
}

TEST_F(Objective, AcrossTheRealLineOnlyDivisionByZeroAndOverflowOccur)
{
    // The outcome of every x, away from the bounds that are known only to
    // five digits; the result is always finite and no flag is left behind.
    const long double cubeUnderflow = 0x1p-5482L;
    // Near zero e^x is about 1, so f overflows once 1/|x|^3 passes LDBL_MAX: 9.4374e-1645 cubed is
    // about 8.405e-4933, whose inverse is about 1.19e4932.
    const long double quotientOverflow = 9.4374e-1645L;
    const long double expOverflow = 11356.52L;
    const long double cubeOverflow = -1.0596e1644L;
    // Takes the magnitude, hence the negated cubeOverflow; x within a relative 1e-4 of a bound is
    // skipped, whatever its sign.
    auto nearBound = [&](long double m) {
        for (long double bound : {quotientOverflow, expOverflow, -cubeOverflow})
            if (std::fabs(m / bound - 1) < 1e-4L)
                return true;
        return false;
    };
    std::mt19937_64 random(20240611);
    // Drawing the exponent evenly reaches the narrow bands at both ends, such as the overflows
    // between 2^-5482 and about 2^-5461.
    std::uniform_real_distribution<double> log2Magnitude(-5600, 5500);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        // The power is taken in long double because 2^-5600 would be zero as a double.
        const long double m = std::exp2(static_cast<long double>(log2Magnitude(random)));
        const long double x = (random() & 1) ? -m : m;
        if (nearBound(m))
            continue;
        Outcome expected = Outcome::Finite;
        // Tested first, since these magnitudes are below quotientOverflow too.
        if (m <= cubeUnderflow)
            expected = Outcome::ZeroDivide;
        else if (m < quotientOverflow || x > expOverflow || x < cubeOverflow)
            expected = Outcome::Overflow;
        long double value = 0;
        const Outcome outcome = Evaluate(x, value);
        ASSERT_EQ(outcome, expected) << Hex(x);
        if (outcome == Outcome::Finite) {
            // Fails for a NaN as well as for an infinity.
            ASSERT_LE(std::fabs(value), LDBL_MAX) << Hex(x);
        }
        ASSERT_FALSE(FaultPending()) << Hex(x);
        ++checked;
    }
    // Makes sure that nearBound has not skipped so many draws that the loop checks little.
    EXPECT_GT(checked, 19000);
}
}  // namespace

// The share of the interval that a walk has covered, as the progress
// operation is told it.

#include "ExtendedTesting.h"
#include "FloatEnv.h"
#include "Progress.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <random>

namespace {

// The shares are exact binary fractions, so they are compared without tolerance: half way is (1 +
// 3) / (5 + 3) = 0.5. Over the whole range b - a itself would overflow, and in the narrowest
// interval half the width rounds to zero, so even x = b gives 0.
TEST(CoveredShare, Values)
{
    const struct {
        const char* name;
        long double a, b, x;
        double share;
    } cases[] = {
        {"at a", 0.2L, 12, 0.2L, 0},
        {"at b", 0.2L, 12, 12, 1},
        {"half way", -3, 5, 1, 0.5},
        {"a quarter", 0, 8, 2, 0.25},
        {"before a (the left neighbour)", 0.2L, 12, 0.1L, 0},
        {"past b (the table's slack)", 0.2L, 12, 12 + 1e-10L, 1},
        {"whole range of the reals, no overflow", -LDBL_MAX, LDBL_MAX, 0, 0.5},
        {"whole range, three quarters", -LDBL_MAX, LDBL_MAX, LDBL_MAX / 2, 0.75},
        {"interval too narrow to halve", 0, 0x1p-16445L, 0x1p-16445L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoveredShare(c.a, c.b, c.x), c.share);
    }
}

TEST(CoveredShare, NeverFallsAsXGrows)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (int i = 0; i < 200; ++i) {
        // The exponent runs from -20 to 19; the width added below is positive, so b lies above a.
        const long double a = std::ldexp(uniform(random) - 0.5, static_cast<int>(40 * uniform(random)) - 20);
        const long double b = a + std::ldexp(0.5 + uniform(random), static_cast<int>(40 * uniform(random)) - 20);
        const long double h = (b - a) / (1 + 1000 * uniform(random));
        double last = 0;
        // The walk starts one step before a and goes on past b, so both clamped ends are crossed.
        for (long double x = a - h; x <= b + 2 * h; x += h) {
            const double share = CoveredShare(a, b, x);
            ASSERT_GE(share, last) << Hex(a) << " " << Hex(b) << " " << Hex(x);
            ASSERT_LE(share, 1);
            last = share;
        }
        // The last x lies beyond b, where the share must be exactly 1.
        ASSERT_EQ(last, 1);
    }
}

TEST(CoveredShare, LeavesTheFlagsAsItFoundThem)
{
    // An interval whose halving underflows and whose quotient is invalid
    // raises nothing that stays, and a flag raised before stays raised.
    SetFloatingPointEnvironment();
    // This clears the SSE flags as well as the x87 ones, and fetestexcept below reads both.
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)CoveredShare(0, 0x1p-16445L, 0x1p-16445L);
    (void)CoveredShare(1, 1 + 0x1p-63L, 1 + 0x1p-63L / 3);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    std::feraiseexcept(FE_DIVBYZERO);
    (void)CoveredShare(1, 3, 2);
    // Equality means the earlier flag was neither lost nor joined by another.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    // The flag raised on purpose is removed so that it does not reach later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace

// The check the window makes before a run: it must refuse every step with
// which the scan or the table would stop for a step that does not move x, and
// accept every step that moves x by a full gap.

#include "FloatEnv.h"
#include "StepCheck.h"
#include "TabulateFunction.h"
#include "Verify.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

namespace {
constexpr long double kUp = std::numeric_limits<long double>::infinity();

// The gap from x to the next real above it.
long double GapAbove(long double x) { return std::nextafter(x, kUp) - x; }

// Walks as the scan does (on while step <= to - x) or as the table does (on
// while x <= to + slack); false when x + step rounds back to x on the way.
// Every call here walks at most a few hundred steps.
bool ScanWalkMoves(long double from, long double to, long double step)
{
    for (long double x = from;;) {
        const long double next = x + step;
        if (!(next > x))
            return false;
        x = next;
        if (step > to - x)
            return true;
    }
}

bool TableWalkMoves(long double from, long double to, long double step)
{
    const long double end = to + kTableEndSlack;
    for (long double x = from;;) {
        const long double next = x + step;
        if (!(next > x))
            return false;
        x = next;
        if (x > end)
            return true;
    }
}

TEST(StepCheck, OrdinaryStepsPass)
{
    const struct {
        long double from, to, step;
    } cases[] = {
        {0.2L, 12, 0.001L}, {0.2L, 12, 0.1L}, {0.2L, 12, 12}, {-7, -5, 0.01L}, {0.2L, 12, 1e-17L},
        {-11000, 11000, 1e-14L}, {-1e19L, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(StepAdvances(c.from, c.to, c.step)) << Hex(c.from) << " " << Hex(c.to) << " " << Hex(c.step);
}

TEST(StepCheck, StepsThatNeverEndAreRefused)
{
    const struct {
        long double from, to, step;
    } cases[] = {
        {0.2L, 12, 0},
        {0.2L, 12, -0.001L},
        {0.2L, 12, std::nanl("")},
        {8192, 8193, 1e-16L},
        {-1e20L, 0, 1},
        {0, 1e20L, 1},
        {0, 1, LDBL_TRUE_MIN},  // moves from 0, but not from 1
        {8192 - 10 * 0x1p-51L, 8193, 0.8L * 0x1p-51L},  // moves below 8192, not from it
        {-8193, -8192 + 10 * 0x1p-51L, 0.8L * 0x1p-51L},  // the mirror image
        {0.2L, LDBL_MAX, 1},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(StepAdvances(c.from, c.to, c.step)) << Hex(c.from) << " " << Hex(c.to) << " " << Hex(c.step);
}

TEST(StepCheck, LeavesTheFlagsAsItFoundThem)
{
    SetFloatingPointEnvironment();
    EXPECT_TRUE(StepAdvances(0, LDBL_MAX, LDBL_MAX));  // overflows inside; the walk ends in that error
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
}

TEST(StepCheck, AgreesWithTheWalksAtTheLastPlace)
{
    // Intervals a few hundred gaps wide around powers of two, where the gap
    // doubles, with steps from a quarter gap to two gaps; large enough that
    // the table's slack is a few gaps too.
    SetFloatingPointEnvironment();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(0, 1);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        const int binade = 26 + static_cast<int>(12 * uniform(random));
        const long double power = std::ldexp(1.0L, binade) * (random() & 1 ? 1 : -1);
        const long double gap = GapAbove(std::fabs(power));
        const long double from = power - gap * static_cast<int>(300 * uniform(random));
        const long double to = from + gap * static_cast<int>(1 + 300 * uniform(random));
        // Steps on and around the half gaps, where rounding decides.
        const long double step = gap * (static_cast<int>(1 + 16 * uniform(random)) / 8.0L) *
                                 (random() & 1 ? 1 : 1 + 1e-6L * (uniform(random) - 0.5L));
        SCOPED_TRACE(::testing::Message() << Hex(from) << " " << Hex(to) << " " << Hex(step));
        if (StepAdvances(from, to, step)) {
            ++accepted;
            ASSERT_TRUE(ScanWalkMoves(from, to, step));
            ASSERT_TRUE(TableWalkMoves(from, to, step));
        } else {
            ++refused;
        }
        // A step of a full gap at the widest end always moves x.
        const long double last = to + kTableEndSlack;
        const long double widest = std::max(GapAbove(std::fabs(from)), GapAbove(std::fabs(last)));
        if (step >= widest) {
            ASSERT_TRUE(StepAdvances(from, to, step));
        }
    }
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
}
}  // namespace

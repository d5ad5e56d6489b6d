// Golden-section search: passes, evaluations and results, with counting
// functions in place of f; and what an observer of the search sees. Its ends
// are in GoldenSectionEndTest.cpp.

#include "Errors.h"
#include "ExtendedTesting.h"
#include "GoldenSectionTesting.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {
using namespace golden_section_testing;

long double Decreasing(long double x) { return -x; }
long double Parabola(long double x)
{
    const long double d = x - 0.3L;
    return d * d;
}

TEST_F(GoldenSectionSearch, PassesEvaluationsAndResult)
{
    const long double oneMinusR = 1 - r;  // the width after the first pass on [0, 1]
    const struct {
        const char* name;
        long double (*func)(long double);
        long double lo, hi, eps;
        int passes;
        const char* xmin;  // to the digits shown
    } cases[] = {
        {"constant, eps 0.01", Constant, 0, 1, 0.01L, 10, "0.004065309364582181"},
        {"constant, eps wider than the bracket", Constant, 0, 1, 2, 1, "0.3090169945"},
        {"decreasing, eps wider than the bracket", Decreasing, 0, 1, 2, 1, "0.6909830055"},
        {"constant, eps exactly the first width", Constant, 0, 1, oneMinusR, 2, "0.1909830055"},
        {"constant, eps one ulp above it", Constant, 0, 1, std::nextafter(oneMinusR, 2.0L), 1, "0.3090169945"},
        {"constant, eps 0.3819660113", Constant, 0, 1, 0.3819660113L, 2, "0.1909830055"},
        {"parabola", Parabola, 0, 1, 0.000001L, 29, "0.3000000584490615"},
        {"f on [6.2, 6.3]", f, 6.2L, 6.3L, 0.00001L, 20, "6.246483763"},
        {"f on [6.3, 6.2]", f, 6.3L, 6.2L, 0.00001L, 20, "6.246483763"},
        {"f on [6.245, 6.247]", f, 6.245L, 6.247L, 0.00001L, 12, "6.246484558"},
        {"f on [0.699, 0.701]", f, 0.699L, 0.701L, 0.00001L, 12, "0.6997043652"},
        {"f on [10.876, 10.878]", f, 10.876L, 10.878L, 0.00001L, 12, "10.87669578"},
        {"an empty bracket", Constant, 5, 5, 0.00001L, 1, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counted counted{c.func, {}};
        long double xmin = -1;
        GoldenSection(counted, c.lo, c.hi, c.eps, xmin);
        EXPECT_EQ(counted.arguments.size(), static_cast<std::size_t>(c.passes + 2));
        EXPECT_DIGITS(xmin, c.xmin);
    }
}

TEST_F(GoldenSectionSearch, InteriorPointsAndTheirOrder)
{
    // x1 at r from lo, x2 computed down from hi; given in the other order the
    // first point is still the one nearer lo.
    Counted forward{Constant, {}};
    long double xmin;
    GoldenSection(forward, 0.0L, 1.0L, 2.0L, xmin);
    ASSERT_EQ(forward.arguments.size(), 3u);
    EXPECT_TRUE(SameExtended(forward.arguments[0], (1.0L - 0.0L) * r + 0.0L));
    EXPECT_TRUE(SameExtended(forward.arguments[1], 1.0L - (1.0L - 0.0L) * r));
    // Equal values keep [lo, x2]: the new point is at r of that part.
    EXPECT_TRUE(SameExtended(forward.arguments[2], (forward.arguments[1] - 0.0L) * r + 0.0L));

    Counted mirrored{Constant, {}};
    GoldenSection(mirrored, 1.0L, 0.0L, 2.0L, xmin);
    ASSERT_EQ(mirrored.arguments.size(), 3u);
    EXPECT_GT(mirrored.arguments[0], mirrored.arguments[1]);

    Counted empty{Constant, {}};
    GoldenSection(empty, 5.0L, 5.0L, 0.00001L, xmin);
    for (long double x : empty.arguments)
        EXPECT_EQ(x, 5.0L);
}

TEST_F(GoldenSectionSearch, AnErrorEndsTheSearchAndLeavesXminAlone)
{
    int evaluations = 0;
    auto failsSecond = [&](long double x) -> long double {
        if (++evaluations == 2)
            throw EZeroDivide();
        return x;
    };
    long double xmin = 42;
    EXPECT_THROW(GoldenSection(failsSecond, 0.0L, 1.0L, 0.01L, xmin), EZeroDivide);
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(xmin, 42.0L);

    // The search's own arithmetic: a width beyond the range fails before any
    // evaluation, a midpoint beyond it after the last.
    Counted wide{Constant, {}};
    EXPECT_THROW(GoldenSection(wide, -LDBL_MAX, LDBL_MAX, 1.0L, xmin), EOverflow);
    EXPECT_TRUE(wide.arguments.empty());
    Counted top{Constant, {}};
    EXPECT_THROW(GoldenSection(top, LDBL_MAX, LDBL_MAX, 1.0L, xmin), EOverflow);
    EXPECT_EQ(top.arguments.size(), 3u);
    EXPECT_EQ(xmin, 42.0L);
}

// The steps exactly as they read, with no other end than the tolerance (and a
// cap that the cases here never reach).
long LiteralGoldenSection(long double (*func)(long double), long double lo, long double hi, long double eps,
                          long double& xmin)
{
    long double x1 = (hi - lo) * r + lo;
    long double f1 = func(x1);
    long double x2 = hi - (hi - lo) * r;
    long double f2 = func(x2);
    long passes = 0;
    do {
        if (++passes > 1000000)
            return -1;
        if (f2 < f1) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = hi - (hi - lo) * r;
            f2 = func(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = (hi - lo) * r + lo;
            f1 = func(x1);
        }
    } while (std::fabs(hi - lo) >= eps);
    xmin = (lo + hi) / 2;
    return passes;
}

TEST_F(GoldenSectionSearch, SameAsTheLiteralStepsWheneverTheyEnd)
{
    // Down to tolerances of one unit in the last place, where the width
    // shrinks only now and then, the extra ends never cut a search short.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(0, 1);
    const long double minima[] = {0.6997043652L, 6.246484558L, 10.87669578L, -6.283184L, -12.56637L};
    for (int i = 0; i < 3000; ++i) {
        const long double centre = minima[i % 5] + (uniform(random) - 0.5L) * 1e-3L;
        const long double width = std::pow(10.0L, -6 + 5 * uniform(random));
        long double lo = centre - width * uniform(random), hi = lo + width;
        if (i & 1)
            std::swap(lo, hi);
        const long double spacing = std::nextafter(std::fabs(centre), 100.0L) - std::fabs(centre);
        const long double eps = spacing * (1 + 3 * uniform(random)) * std::pow(10.0L, 8 * uniform(random));
        SCOPED_TRACE(::testing::Message() << Hex(lo) << " " << Hex(hi) << " " << Hex(eps));
        long double expected = 0;
        const long passes = LiteralGoldenSection(f, lo, hi, eps, expected);
        ASSERT_GT(passes, 0);
        Counted counted{f, {}};
        long double xmin;
        GoldenSection(counted, lo, hi, eps, xmin);
        ASSERT_EQ(counted.arguments.size(), static_cast<std::size_t>(passes + 2));
        ASSERT_TRUE(SameExtended(xmin, expected));
    }
}

TEST_F(GoldenSectionSearch, AToleranceOfZeroOrBelowEndsAtTheNarrowestBracket)
{
    // Every tolerance the bracket can get below gives a result near the one
    // of the smallest; 0 and below end too, with the same result among them.
    long double smallest;
    ASSERT_GT(LiteralGoldenSection(f, 6.2L, 6.3L, 1e-18L, smallest), 0);
    long double atZero;
    Counted zero{f, {}};
    GoldenSection(zero, 6.2L, 6.3L, 0.0L, atZero);
    EXPECT_LT(zero.arguments.size(), 2000u);
    EXPECT_NEAR(static_cast<double>(atZero), static_cast<double>(smallest), 1e-15);
    for (long double eps : {-1.0L, -LDBL_MAX}) {
        SCOPED_TRACE(Hex(eps));
        long double xmin;
        GoldenSection(f, 6.2L, 6.3L, eps, xmin);
        EXPECT_TRUE(SameExtended(xmin, atZero));
    }

    // A constant keeps the part next to lo all the way down to it.
    Counted constant{Constant, {}};
    long double xmin;
    GoldenSection(constant, 0.0L, 1.0L, 0.0L, xmin);
    EXPECT_LE(xmin, LDBL_TRUE_MIN);
    EXPECT_GE(xmin, 0.0L);
    EXPECT_LT(constant.arguments.size(), 50000u);

    // A bracket one unit in the last place wide.
    Counted narrow{Constant, {}};
    GoldenSection(narrow, 1.0L, std::nextafter(1.0L, 2.0L), 0.0L, xmin);
    EXPECT_GE(xmin, 1.0L);
    EXPECT_LE(xmin, std::nextafter(1.0L, 2.0L));
}
}  // namespace

namespace {
using golden_section::State;

TEST_F(GoldenSectionSearch, TheObserverSeesTheStartAndEveryPass)
{
    // The constant function on [0, 1] with eps = 0.01: every pass keeps
    // [lo; x2], so lo stays 0, the old x2 becomes hi and the old x1 becomes
    // x2; hi after pass n is about 0.618033989^n (r is not the exact golden
    // section, so only to about 1e-9), which first falls below 0.01 at
    // n = 10 (0.618033989^9 = 0.01316, ^10 = 0.00813).
    std::vector<State> states;
    long double xmin = -1;
    GoldenSection(Constant, 0.0L, 1.0L, 0.01L, xmin, [&](const State& state) { states.push_back(state); });
    ASSERT_EQ(states.size(), 11u);
    EXPECT_TRUE(SameExtended(states[0].x1, r));
    EXPECT_TRUE(SameExtended(states[0].x2, 1 - r));
    EXPECT_EQ(states[0].hi, 1.0L);
    long double power = 1;
    for (std::size_t n = 0; n < states.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(states[n].pass, static_cast<long>(n));
        EXPECT_EQ(states[n].lo, 0.0L);
        EXPECT_EQ(states[n].f1, 1.0L);
        EXPECT_EQ(states[n].f2, 1.0L);
        EXPECT_NEAR(static_cast<double>(states[n].hi), static_cast<double>(power), 1e-9);
        EXPECT_EQ(states[n].hi >= 0.01L, n < 10);
        if (n > 0) {
            EXPECT_TRUE(SameExtended(states[n].hi, states[n - 1].x2));
            EXPECT_TRUE(SameExtended(states[n].x2, states[n - 1].x1));
            EXPECT_TRUE(SameExtended(states[n].x1, states[n].hi * r));
        }
        power *= 0.618033989L;
    }
    EXPECT_TRUE(SameExtended(xmin, states.back().hi / 2));
}

TEST_F(GoldenSectionSearch, AnObservedSearchIsThePlainOne)
{
    // Same evaluations, same result; one state per pass and one for the
    // start, whose last is the bracket that xmin is the middle of.
    const struct {
        long double (*func)(long double);
        long double lo, hi, eps;
    } cases[] = {
        {f, 6.245L, 6.247L, 0.00001L}, {f, 6.3L, 6.2L, 0.00001L}, {Parabola, 0, 1, 0.000001L},
        {Decreasing, 0, 1, 2}, {f, 0.699L, 0.701L, 0.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.lo));
        Counted plain{c.func, {}}, observed{c.func, {}};
        long double plainXmin = 0, observedXmin = 0;
        GoldenSection(plain, c.lo, c.hi, c.eps, plainXmin);
        std::vector<State> states;
        GoldenSection(observed, c.lo, c.hi, c.eps, observedXmin, [&](const State& s) { states.push_back(s); });
        EXPECT_EQ(observed.arguments, plain.arguments);
        EXPECT_TRUE(SameExtended(observedXmin, plainXmin));
        ASSERT_EQ(states.size(), plain.arguments.size() - 1);
        for (std::size_t n = 0; n < states.size(); ++n) {
            EXPECT_EQ(states[n].pass, static_cast<long>(n));
            // The point evaluated last is one of the state's interior points.
            const long double last = plain.arguments[n + 1];
            EXPECT_TRUE(last == states[n].x1 || last == states[n].x2);
        }
        if (c.eps > 0) {
            EXPECT_TRUE(SameExtended(observedXmin, (states.back().lo + states.back().hi) / 2));
        }
    }

    // Whatever the observer throws ends the search; xmin stays as it was.
    long double xmin = 42;
    int calls = 0;
    EXPECT_THROW(GoldenSection(Constant, 0.0L, 1.0L, 0.01L, xmin,
                               [&](const State&) {
                                   if (++calls == 3)
                                       throw EAbort();
                               }),
                 EAbort);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(xmin, 42.0L);
}
}  // namespace

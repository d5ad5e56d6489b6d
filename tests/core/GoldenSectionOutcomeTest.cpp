// Golden-section search: the end it reports to an observer that asks (which
// of its tests ended it, after which pass, the pass of the narrowest bracket,
// the evaluations made), against the end tests written out again here.

#include "Errors.h"
#include "ExtendedTesting.h"
#include "GoldenSectionTesting.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {
using namespace golden_section_testing;
using golden_section::End;

// How a search ended, by the end tests written out again after each pass,
// in the search's order: the width not >= eps, kStallPasses passes in a row
// without a narrower bracket, kMaxPasses passes, and the state equal to the
// one kept by Brent's watch (kept after 1, 2, 4, ... passes, and anew at
// each narrower bracket). Plain arithmetic: the cases overflow nowhere.
struct ReferenceEnd {
    End end = End::WidthBelowEps;
    long pass = 0, narrowestPass = 0, evaluations = 0;
    std::vector<std::array<long double, 6>> states;  // the start and each pass
};

bool SameBits(const std::array<long double, 6>& a, const std::array<long double, 6>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], 10) != 0)
            return false;
    return true;
}

ReferenceEnd EndOf(const std::function<long double(long double)>& func, long double lo, long double hi,
                   long double eps)
{
    ReferenceEnd reference;
    const auto counted = [&](long double x) {
        ++reference.evaluations;
        return func(x);
    };
    const auto ended = [&](End end) {
        reference.end = end;
        return reference;
    };
    long double x1 = (hi - lo) * r + lo;
    long double f1 = counted(x1);
    long double x2 = hi - (hi - lo) * r;
    long double f2 = counted(x2);
    reference.states.push_back({lo, hi, x1, x2, f1, f2});
    std::array<long double, 6> kept = reference.states.back();
    long span = 1, since = 0, stalled = 0;
    long double narrowest = INFINITY;
    for (long pass = 1;; ++pass) {
        if (f2 < f1) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = hi - (hi - lo) * r;
            f2 = counted(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = (hi - lo) * r + lo;
            f1 = counted(x1);
        }
        const std::array<long double, 6> now{lo, hi, x1, x2, f1, f2};
        reference.states.push_back(now);
        reference.pass = pass;
        const long double width = std::fabs(hi - lo);
        const bool narrowed = width < narrowest;
        if (narrowed) {
            narrowest = width;
            reference.narrowestPass = pass;
            stalled = 0;
        } else {
            ++stalled;
        }
        if (!(width >= eps))
            return ended(End::WidthBelowEps);
        if (stalled == 1000)
            return ended(End::Stall);
        if (pass == 100000)
            return ended(End::PassCap);
        if (SameBits(now, kept))
            return ended(End::Repeat);
        if (narrowed || ++since == span) {
            span = narrowed ? 1 : 2 * span;
            since = 0;
            kept = now;
        }
    }
}

// The end as the search reports it, to an observer that asks.
struct EndReport : golden_section::NoObserver {
    std::optional<golden_section::Outcome> outcome;
    void Ended(const golden_section::Outcome& reported) { outcome = reported; }
};

TEST_F(GoldenSectionSearch, ReportsWhichTestEndedIt)
{
    // Each end that a search reaches. The pass cap is not among them: every
    // pass leaves about 0.618 of the bracket until its width is a few units
    // in the last place, which no bracket outlasts for 47 000 passes (the
    // widest range down to the smallest denormal), and from there it can
    // narrow only a few times, 1000 passes apart at most, far short of
    // kMaxPasses.
    const long double odd = std::nextafter(1.0L, 2.0L), oneUlpAbove = std::nextafter(odd, 2.0L);
    const auto counting = [](std::function<long double(long)> valueAt) {
        return [valueAt, calls = std::make_shared<long>(0)](long double) { return valueAt((*calls)++); };
    };
    const auto goRound7 = [](long n) { return static_cast<long double>(n % 7); };
    const auto rising = [](long n) { return static_cast<long double>(n); };
    const struct {
        const char* name;
        std::function<std::function<long double(long double)>()> func;  // a fresh one for each search
        long double lo, hi, eps;
        End end;
    } cases[] = {
        {"f, a met tolerance", [] { return f; }, 6.245L, 6.247L, 0.00001L, End::WidthBelowEps},
        {"one pass, eps wider than the bracket", [] { return Constant; }, 0, 1, 2, End::WidthBelowEps},
        {"f, eps 0", [] { return f; }, 6.245L, 6.247L, 0, End::Repeat},
        {"f, eps 0, across the pole", [] { return f; }, -1, 1, 0, End::Repeat},
        {"f, eps below 0", [] { return f; }, 0.701L, 0.699L, -1, End::Repeat},
        {"a constant down to the denormals", [] { return Constant; }, 0, 1, 0, End::Repeat},
        {"values that go round 7", [&] { return counting(goRound7); }, odd, oneUlpAbove, 0, End::Repeat},
        {"values that rise for ever", [&] { return counting(rising); }, odd, oneUlpAbove, 0, End::Stall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReferenceEnd reference = EndOf(c.func(), c.lo, c.hi, c.eps);
        ASSERT_EQ(reference.end, c.end);
        EndReport report;
        long double xmin;
        GoldenSection(c.func(), c.lo, c.hi, c.eps, xmin, report);
        ASSERT_TRUE(report.outcome);
        EXPECT_EQ(report.outcome->end, reference.end);
        EXPECT_EQ(report.outcome->pass, reference.pass);
        EXPECT_EQ(report.outcome->narrowestPass, reference.narrowestPass);
        EXPECT_EQ(report.outcome->evaluations, reference.evaluations);
        EXPECT_EQ(report.outcome->evaluations, report.outcome->pass + 2);
        // A repeat names a state seen before; the stall cap the passes since
        // the narrowest bracket.
        if (c.end == End::Repeat) {
            const auto& last = reference.states.back();
            EXPECT_TRUE(std::any_of(reference.states.begin(), reference.states.end() - 1,
                                    [&](const auto& s) { return SameBits(s, last); }));
        }
        if (c.end == End::Stall) {
            EXPECT_EQ(report.outcome->pass - report.outcome->narrowestPass, golden_section::kStallPasses);
        }
    }
}

TEST_F(GoldenSectionSearch, ReportsTheSameEndAsTheReferenceOnRandomBrackets)
{
    // f near its minima, with tolerances met and not: 0, below 0, and from
    // under the spacing of the reals at the bracket to far above it.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0, 1);
    const long double minima[] = {0.6997043652L, 6.246484558L, 10.87669578L, -6.283184L, -62831.85L};
    int ends[4] = {};
    for (int i = 0; i < 400; ++i) {
        const long double centre = minima[i % 5] + (uniform(random) - 0.5L) * 0.01L;
        const long double width = std::pow(10.0L, 8 * uniform(random) - 7);
        long double lo = centre - width * uniform(random), hi = lo + width;
        if (i & 1)
            std::swap(lo, hi);
        const long double spacing = std::nextafter(std::fabs(centre), LDBL_MAX) - std::fabs(centre);
        const long double eps = (i / 5) % 3 == 0   ? 0
                                : (i / 5) % 3 == 1 ? spacing * uniform(random)
                                                   : spacing * std::pow(2.0L, 40 * uniform(random));
        SCOPED_TRACE(::testing::Message() << "lo " << Hex(lo) << " hi " << Hex(hi) << " eps " << Hex(eps));
        const ReferenceEnd reference = EndOf(f, lo, hi, eps);
        EndReport report;
        long double xmin;
        GoldenSection(f, lo, hi, eps, xmin, report);
        ASSERT_TRUE(report.outcome);
        ASSERT_EQ(report.outcome->end, reference.end);
        ASSERT_EQ(report.outcome->pass, reference.pass);
        ASSERT_EQ(report.outcome->narrowestPass, reference.narrowestPass);
        ASSERT_EQ(report.outcome->evaluations, reference.evaluations);
        ++ends[static_cast<int>(reference.end)];
    }
    // Both ends that f reaches, many times.
    EXPECT_GT(ends[static_cast<int>(End::WidthBelowEps)], 100);
    EXPECT_GT(ends[static_cast<int>(End::Repeat)], 100);
}

TEST_F(GoldenSectionSearch, ReportsNothingWhenItFails)
{
    // An error ends the search without an end: the overflowing width before
    // any pass, the midpoint after the last.
    for (const long double lo : {-LDBL_MAX, LDBL_MAX}) {
        SCOPED_TRACE(Hex(lo));
        EndReport report;
        long double xmin = 42;
        EXPECT_THROW(GoldenSection(Constant, lo, LDBL_MAX, 1.0L, xmin, report), EOverflow);
        EXPECT_FALSE(report.outcome);
        EXPECT_EQ(xmin, 42.0L);
    }
}
}  // namespace

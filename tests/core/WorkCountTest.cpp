// The count of a run's work before it starts: whether each walk ends, and
// how many centres and points it makes, agreeing with the walks themselves
// at the last place, however long they are.

#include "Errors.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "LiteralScan.h"
#include "ReferenceWalks.h"
#include "TabulateFunction.h"
#include "WorkCount.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {
constexpr long double kUp = std::numeric_limits<long double>::infinity();

// The gap from x to the next real above it.
long double GapAbove(long double x) { return std::nextafter(x, kUp) - x; }

// The count agrees with what the walk stepped one by one saw: the same
// ending, or, for a walk that went on beyond its limit, one that never ends
// or ends later.
::testing::AssertionResult Agrees(const WalkCount& count, const SteppedWalk& stepped)
{
    bool agrees = false;
    switch (stepped.ending) {
    case SteppedWalk::Ends:
        agrees = count == WalkCount{WalkCount::Counted, stepped.count};
        break;
    case SteppedWalk::Stuck:
        agrees = count.verdict == WalkCount::NeverEnds;
        break;
    case SteppedWalk::Beyond:
        agrees = count.verdict == WalkCount::NeverEnds || count.count > stepped.count;
        break;
    }
    if (agrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "count " << static_cast<int>(count.verdict) << "/" << count.count
                                         << ", stepped walk " << static_cast<int>(stepped.ending) << "/"
                                         << stepped.count;
}

std::string Show(const WalkCount& c)
{
    return std::to_string(static_cast<int>(c.verdict)) + "/" + std::to_string(c.count);
}
}  // namespace

void PrintTo(const WalkCount& c, std::ostream* out) { *out << Show(c); }

namespace {

class WorkCountTest : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
};

TEST_F(WorkCountTest, OrdinaryRuns)
{
    const struct {
        const char* name;
        long double a, b, h;
        std::optional<long double> tableStep;
        std::uint64_t centres, points;  // 0 centres: as many as stepping x one by one makes
    } cases[] = {
        {"the start texts", 0.2L, 12, 0.001L, 0.1L, 11799, 119},
        {"steps wider than the interval", 0.2L, 0.5L, 0.4L, 12, 1, 1},
        {"a table step onto b", 0.2L, 12, 0.001L, 11.8L, 11799, 2},
        {"no table step: one point", 0.2L, 12, 0.001L, std::nullopt, 11799, 1},
        {"exactly a million points", 1, 1.999999L, 0.001L, 0.000001L, 0, 1000000},
        {"a million and one points", 1, 2, 0.001L, 0.000001L, 0, 1000001},
        {"h = 1e-7: 118 million centres", 0.2L, 12, 1e-7L, 0.1L, 0, 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunCount run = CountRunWork(c.a, c.b, c.h, c.tableStep);
        const std::uint64_t centres = c.centres != 0 ? c.centres : StepScanCentres(c.a, c.b, c.h).count;
        EXPECT_EQ(run.scan, (WalkCount{WalkCount::Counted, centres})) << Show(run.scan);
        EXPECT_EQ(run.table, (WalkCount{WalkCount::Counted, c.points})) << Show(run.table);
        if (c.tableStep) {
            EXPECT_TRUE(Agrees(run.table, StepTablePoints(c.a, c.b, *c.tableStep)));
        }
    }
}

TEST_F(WorkCountTest, StepsThatNeverEndAreRefused)
{
    const struct {
        long double from, to, step;
        WalkCount::Verdict verdict;
    } cases[] = {
        {0.2L, 12, 0, WalkCount::NotPositive},
        {0.2L, 12, -0.0L, WalkCount::NotPositive},
        {0.2L, 12, -0.001L, WalkCount::NotPositive},
        {0.2L, 12, std::nanl(""), WalkCount::NotPositive},
        {8192, 8193, 1e-16L, WalkCount::NeverEnds},
        {-1e20L, 0, 1, WalkCount::NeverEnds},
        {0, 1e20L, 1, WalkCount::NeverEnds},
        {0, 1, LDBL_TRUE_MIN, WalkCount::NeverEnds},                   // moves from 0, but not from 1
        {8192 - 10 * 0x1p-51L, 8193, 0.8L * 0x1p-51L, WalkCount::NeverEnds},  // moves below 8192, not from it
        {-8193, -8192 + 10 * 0x1p-51L, 0.8L * 0x1p-51L, WalkCount::NeverEnds},  // the mirror image
        {0.2L, LDBL_MAX, 1, WalkCount::NeverEnds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Hex(c.from) << " " << Hex(c.to) << " " << Hex(c.step));
        const RunCount run = CountRunWork(c.from, c.to, c.step, c.step);
        EXPECT_EQ(run.scan.verdict, c.verdict) << Show(run.scan);
        EXPECT_EQ(run.table.verdict, c.verdict) << Show(run.table);
    }
}

TEST_F(WorkCountTest, TablesThatRunFarPastBAreCountedToTheLastPoint)
{
    // From 1 on, a table step of 1e-19 adds one unit in the last place (2^-63)
    // every time, 1e-16 adds 922 of them: the table runs to b + 1e-10, far
    // past b, in some 9.2e8 and 1.1e6 points.
    const long double ulp = 0x1p-63L;
    const struct {
        long double b, step;
        std::uint64_t stride;  // in units in the last place
    } cases[] = {
        {1.00000000000001L, 1e-19L, 1},
        {1.00000000001L, 1e-16L, 922},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.step));
        ASSERT_EQ(1 + c.step, 1 + c.stride * ulp);  // the stride, as the walk adds it
        const long double end = c.b + kTableEndSlack;
        const auto expected = static_cast<std::uint64_t>(std::floor((end - 1) / (c.stride * ulp))) + 1;
        const RunCount run = CountRunWork(1, c.b, 0.001L, c.step);
        EXPECT_EQ(run.table, (WalkCount{WalkCount::Counted, expected})) << Show(run.table);
    }
    EXPECT_EQ(CountRunWork(1, 1.00000000001L, 0.001L, 1e-16L).table.count, 1100403u);
    EXPECT_GT(CountRunWork(1, 1.00000000000001L, 0.001L, 1e-19L).table.count, 900'000'000u);
}

TEST_F(WorkCountTest, AgreesWithTheSteppedWalksAtTheLastPlace)
{
    // Intervals a few hundred gaps wide around powers of two, where the gap
    // doubles, with steps from a quarter gap to two gaps; large enough that
    // the table's slack is a few gaps too.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(0, 1);
    int counted = 0, refused = 0;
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
        const RunCount run = CountRunWork(from, to, step, step);
        ASSERT_TRUE(Agrees(run.scan, StepScanCentres(from, to, step)));
        ASSERT_TRUE(Agrees(run.table, StepTablePoints(from, to, step)));
        (run.table.verdict == WalkCount::Counted ? counted : refused)++;
        // A step of a full gap at the widest end always moves x.
        const long double last = to + kTableEndSlack;
        const long double widest = std::max(GapAbove(std::fabs(from)), GapAbove(std::fabs(last)));
        if (step >= widest) {
            ASSERT_EQ(run.table.verdict, WalkCount::Counted);
        }
    }
    EXPECT_GT(counted, 1000);
    EXPECT_GT(refused, 1000);
}

// A random interval and step: ordinary and tiny intervals, across binades
// and through zero, with a few to some 30000 steps over the interval, or
// over the interval and the table's slack.
struct WalkCase {
    long double a, b, step;
};

WalkCase RandomWalk(std::mt19937_64& random)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    const long double magnitude = std::pow(10.0L, -6 + 15 * uniform(random));
    long double a = magnitude * (uniform(random) < 0.2 ? -1 : 1) * (0.5L + uniform(random));
    long double width;
    switch (random() % 3) {
    case 0:  // tiny: a few hundred gaps at a
        width = GapAbove(std::fabs(a)) * static_cast<int>(1 + 400 * uniform(random));
        break;
    case 1:  // a part of a's size
        width = std::fabs(a) * std::pow(10.0L, -8 * uniform(random));
        break;
    default:  // several binades, maybe through zero
        width = std::fabs(a) * (1 + 8 * uniform(random));
        break;
    }
    const long double b = a + width;
    const long double span = random() % 2 ? width : width + kTableEndSlack;
    const long double steps = std::pow(10.0L, 4.5L * uniform(random));
    long double step = span / steps * (1 + 1e-3L * (uniform(random) - 0.5L));
    if (random() % 4 == 0)  // on a multiple of half a gap at b, where ties decide
        step = GapAbove(std::fabs(b)) / 2 * std::ceil(2 * step / GapAbove(std::fabs(b)));
    return {a, b, step};
}

TEST_F(WorkCountTest, AgreesWithTabulateFunctionAndFindMinima)
{
    // The points TabulateFunction hands over, and the centres of the scan
    // (x stepped one by one, and FindMinima's progress calls, one after every
    // kProgressInterval centres), for random walks that f does not stop.
    std::mt19937_64 random(2026);
    int compared = 0, tiny = 0, withProgress = 0;
    for (int i = 0; i < 3000; ++i) {
        const WalkCase c = RandomWalk(random);
        SCOPED_TRACE(::testing::Message() << Hex(c.a) << " " << Hex(c.b) << " " << Hex(c.step));
        const RunCount run = CountRunWork(c.a, c.b, c.step, c.step);
        constexpr std::uint64_t kLimit = 100000;
        const SteppedWalk scan = StepScanCentres(c.a, c.b, c.step, kLimit);
        const SteppedWalk table = StepTablePoints(c.a, c.b, c.step, kLimit);
        ASSERT_TRUE(Agrees(run.scan, scan));
        ASSERT_TRUE(Agrees(run.table, table));
        if (scan.ending != SteppedWalk::Ends || table.ending != SteppedWalk::Ends || c.a < 1e-3L || c.b > 700)
            continue;  // f fails at 0 and beyond the doubles
        std::uint64_t points = 0;
        TabulateFunction(
            c.a, c.b, [&] { return c.step; }, [&](double, double, const std::string&, TColor) { ++points; });
        ASSERT_EQ(points, run.table.count);
        std::uint64_t calls = 0;
        const LiteralScanScope literal;
        FindMinima(
            c.a, c.b, c.step, 1e-6L, [](const std::string&) {}, [&](double) { ++calls; });
        ASSERT_EQ(calls, (run.scan.count - 1) / kProgressInterval);
        ++compared;
        tiny += c.b - c.a < 1e-12L * c.a;
        withProgress += calls > 0;
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(tiny, 50);
    EXPECT_GT(withProgress, 50);
}

TEST_F(WorkCountTest, LongWalksAreCountedExactly)
{
    // Walks of millions of steps, through zero and across binades, against
    // the walks stepped one by one.
    const struct {
        long double from, to, step;
    } cases[] = {
        {0.2L, 12, 1e-6L}, {-1, 1, 0x1p-20L}, {-3, 5, 3e-6L}, {1e-9L, 1, 1e-7L}, {-1e-3L, 1e-3L, 1e-9L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Hex(c.from) << " " << Hex(c.to) << " " << Hex(c.step));
        const RunCount run = CountRunWork(c.from, c.to, c.step, c.step);
        EXPECT_TRUE(Agrees(run.scan, StepScanCentres(c.from, c.to, c.step)));
        EXPECT_TRUE(Agrees(run.table, StepTablePoints(c.from, c.to, c.step)));
        EXPECT_GT(run.table.count, 1000000u);
    }
}

TEST_F(WorkCountTest, CountsBeyondTheIntegersStandForMore)
{
    // Some 2^65 steps across the whole range of the reals: the count stands
    // at its top, "that many or more"; walks that would overflow end there.
    const long double step = std::ldexp(1.0L, 16384 - 63);
    const RunCount whole = CountRunWork(-LDBL_MAX, LDBL_MAX, step, step);
    EXPECT_EQ(whole.table, (WalkCount{WalkCount::Counted, kCountBeyond})) << Show(whole.table);
    const RunCount two = CountRunWork(0, LDBL_MAX, LDBL_MAX / 2, LDBL_MAX);
    EXPECT_EQ(two.scan, (WalkCount{WalkCount::Counted, 2})) << Show(two.scan);
    EXPECT_EQ(two.table, (WalkCount{WalkCount::Counted, 2})) << Show(two.table);
}

TEST_F(WorkCountTest, ComputesInItsOwnSettingAndLeavesTheCallers)
{
    // State: 24-bit precision, upward rounding, faults unmasked, a flag
    // pending.  Expected: the counts of the core's setting, and the caller's
    // control word and flags as they were.
    const RunCount normal = CountRunWork(0.2L, 12, 0.001L, 0.1L);
    const std::uint16_t foreign = 0x0800 | 0x0040 | 0x0032;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
    std::feraiseexcept(FE_INEXACT);  // masked in the foreign word too
    const RunCount run = CountRunWork(0.2L, 12, 0.001L, 0.1L);
    const std::uint16_t control = FpuControlWord();
    const std::uint16_t status = FpuStatusWord();
    SetFloatingPointEnvironment();
    EXPECT_EQ(control, foreign);
    EXPECT_EQ(status & kFpuStatusFlags, FE_INEXACT);
    EXPECT_EQ(run.scan, normal.scan);
    EXPECT_EQ(run.table, normal.table);
    EXPECT_EQ(run.scan.count, 11799u);

    // An overflow inside (b - x for x near -LDBL_MAX) reaches no caller.
    (void)CountRunWork(-LDBL_MAX, LDBL_MAX, LDBL_MAX / 2, LDBL_MAX / 2);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}
}  // namespace

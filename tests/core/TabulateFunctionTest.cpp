// The function table: which points, in what form, and which failures leave
// which points.

#include "ErrorKind.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ParallelWalk.h"
#include "Progress.h"
#include "TabulateFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {
struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

struct Table {
    std::vector<Point> points;
    int stepCalls = 0;
    std::string errorKind;
};

// Tabulates with a step source that yields `steps` in turn (the last one
// over and over) and throws EConvertError where a step is NaN.
Table Tabulate(long double a, long double b, std::vector<long double> steps, const Progress& progress = {})
{
    Table table;
    auto step = [&]() -> long double {
        const long double s = steps[std::min<std::size_t>(table.stepCalls, steps.size() - 1)];
        ++table.stepCalls;
        if (std::isnan(s))
            throw EConvertError("'x' is not a valid floating point value");
        return s;
    };
    auto sink = [&](double x, double y, const std::string& label, TColor color) {
        EXPECT_EQ(label, "");
        EXPECT_EQ(color, clRed);
        table.points.push_back({x, y});
    };
    try {
        TabulateFunction(a, b, step, sink, progress);
    } catch (const Exception& e) {
        table.errorKind = KindOf(e);
    }
    return table;
}

class FunctionTable : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
};

TEST_F(FunctionTable, TheWindowsDefaults)
{
    const Table table = Tabulate(0.2L, 12, {0.1L});
    ASSERT_EQ(table.points.size(), 119u);
    EXPECT_EQ(table.stepCalls, 119);  // once after every point, the last too
    EXPECT_EQ(table.errorKind, "");
    EXPECT_EQ(table.points.front().x, 0.2);
    EXPECT_EQ(table.points.front().y, static_cast<double>(f(0.2L)));
    // The 119th running sum lies a hair above 12, kept by the slack; as a
    // double it is 12.
    EXPECT_EQ(table.points.back().x, 12.0);
    EXPECT_NEAR(table.points.back().y, 68.871, 0.0005);
    for (std::size_t i = 1; i < table.points.size(); ++i)
        EXPECT_LT(table.points[i - 1].x, table.points[i].x);
}

TEST_F(FunctionTable, PointsAndFailures)
{
    const long double end = 1 + 1e-10L;  // b + the slack, for b = 1
    const long double toEnd = end - 0.5L;  // exact: lands on b + slack from 0.5
    const long double pastEnd = std::nextafter(end, 2.0L) - 0.5L;  // one real further
    const long double nan = std::nanl("");
    const struct {
        const char* name;
        long double a, b;
        std::vector<long double> steps;
        std::vector<double> xs;
        int stepCalls;
        std::string errorKind;  // empty: no error
    } cases[] = {
        {"step larger than the interval", 0.2L, 12, {12}, {0.2}, 1, ""},
        {"step onto b", 0.2L, 12, {11.8L}, {0.2, 12}, 2, ""},
        {"onto b + slack exactly", 0.5L, 1, {toEnd}, {0.5, static_cast<double>(end)}, 2, ""},
        {"one ulp past b + slack", 0.5L, 1, {pastEnd}, {0.5}, 1, ""},
        {"f fails at 0", -1, 1, {0.5L}, {-1, -0.5}, 2, KindOf<EZeroDivide>()},
        {"f beyond the doubles at 730", 700, 800, {10}, {700, 710, 720}, 3, KindOf<EOverflow>()},
        {"f beyond the doubles near 0", 1e-110L, 1, {0.1L}, {}, 0, KindOf<EOverflow>()},
        {"step source fails at once", 0.2L, 12, {nan}, {0.2}, 1, KindOf<EConvertError>()},
        {"step source fails later", 0.2L, 12, {0.1L, 0.1L, nan}, {0.2, static_cast<double>(0.2L + 0.1L), static_cast<double>(0.2L + 0.1L + 0.1L)}, 3, KindOf<EConvertError>()},
        {"step 0", 0.2L, 12, {0}, {0.2}, 1, KindOf<EArgumentOutOfRangeException>()},
        {"negative step", 0.2L, 12, {-0.1L}, {0.2}, 1, KindOf<EArgumentOutOfRangeException>()},
        {"a later step 0", 0.2L, 12, {0.1L, 0}, {0.2, static_cast<double>(0.2L + 0.1L)}, 2, KindOf<EArgumentOutOfRangeException>()},
        {"step that does not move x", 512, 513, {1e-17L}, {512}, 1, KindOf<EArgumentOutOfRangeException>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table = Tabulate(c.a, c.b, c.steps);
        std::vector<double> xs;
        for (const Point& p : table.points)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(table.stepCalls, c.stepCalls);
        EXPECT_EQ(table.errorKind, c.errorKind);
    }
}

TEST_F(FunctionTable, YIsFAtTheExtendedXRoundedToDouble)
{
    // 1/3 is not a double; f is evaluated at the extended third, not at the
    // double one.
    const long double third = 1.0L / 3;
    const Table table = Tabulate(third, 1, {1});
    ASSERT_EQ(table.points.size(), 1u);
    EXPECT_EQ(table.points[0].x, static_cast<double>(third));
    EXPECT_EQ(table.points[0].y, static_cast<double>(f(third)));
    EXPECT_NE(f(third), f(static_cast<double>(third)));
}

TEST_F(FunctionTable, WithProgressTheSamePoints)
{
    // Tables long enough for the progress operation: the same points, step
    // calls and error as without it; one call every kProgressInterval
    // points, with the share up to the next point, never falling.
    const long double nan = std::nanl("");
    std::vector<long double> failingLater(5000, 0.001L);
    failingLater.push_back(nan);
    const struct {
        const char* name;
        long double a, b;
        std::vector<long double> steps;
        std::string errorKind;  // empty: no error
    } cases[] = {
        {"118001 points", 0.2L, 12, {0.0001L}, ""},
        {"f fails at 0", -1, 1, {0x1p-13L}, KindOf<EZeroDivide>()},
        {"beyond the doubles at 730", 700, 800, {0.001L}, KindOf<EOverflow>()},
        {"step source fails at point 5001", 1, 100, failingLater, KindOf<EConvertError>()},
        {"just one call short", -5000, -905, {1}, ""},
        {"just one call", -5000, -904, {1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> shares;
        const Table plain = Tabulate(c.a, c.b, c.steps);
        const Table watched = Tabulate(c.a, c.b, c.steps, [&](double share) { shares.push_back(share); });
        EXPECT_EQ(watched.points, plain.points);
        EXPECT_EQ(watched.stepCalls, plain.stepCalls);
        EXPECT_EQ(watched.errorKind, c.errorKind);
        EXPECT_EQ(plain.errorKind, c.errorKind);
        if (c.errorKind.empty()) {
            EXPECT_EQ(static_cast<long>(shares.size()), (static_cast<long>(plain.points.size()) - 1) / kProgressInterval);
        } else {
            EXPECT_EQ(static_cast<long>(shares.size()), static_cast<long>(plain.points.size()) / kProgressInterval);
        }
        long double x = c.a;
        for (std::size_t j = 0; j < shares.size(); ++j) {
            for (long n = 0; n < kProgressInterval; ++n)
                x += c.steps[std::min<std::size_t>(j * kProgressInterval + n, c.steps.size() - 1)];
            ASSERT_EQ(shares[j], CoveredShare(c.a, c.b, x)) << "call " << j;
            ASSERT_GE(shares[j], j == 0 ? 0.0 : shares[j - 1]);
            ASSERT_LE(shares[j], 1);
        }
    }
}

TEST_F(FunctionTable, TheTableStopsBeyondThePointsItExpects)
{
    // A table told to expect n points: exactly the n points when it has
    // that many or fewer; an error instead of point n + 1 when it has more,
    // with the n points before it handed over. A step source that changes
    // its mind after the count (here: a step a thousand times smaller) is
    // stopped the same way.
    const struct {
        const char* name;
        std::vector<long double> steps;
        std::uint64_t expected;
        std::size_t points;
        bool stopped;
    } cases[] = {
        {"119 points, 119 expected", {0.1L}, 119, 119, false},
        {"119 points, 1000 expected", {0.1L}, 1000, 119, false},
        {"119 points, 118 expected", {0.1L}, 118, 118, true},
        {"119 points, 1 expected", {0.1L}, 1, 1, true},
        {"the step shrinks after the count", {0.1L, 0.1L, 0.0001L}, 119, 119, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points;
        std::size_t calls = 0;
        std::string error;
        try {
            TabulateFunction(
                0.2L, 12, [&] { return c.steps[std::min(calls++, c.steps.size() - 1)]; },
                [&](double x, double y, const std::string&, TColor) { points.push_back({x, y}); }, {}, c.expected);
        } catch (const EArgumentOutOfRangeException& e) {
            error = e.what();
        }
        EXPECT_EQ(points.size(), c.points);
        const std::vector<Point> uncapped = Tabulate(0.2L, 12, c.steps).points;
        ASSERT_GE(uncapped.size(), c.points);
        EXPECT_EQ(points, std::vector<Point>(uncapped.begin(), uncapped.begin() + static_cast<long>(c.points)));
        if (c.stopped) {
            EXPECT_EQ(error, "The function table reached more points than the " + std::to_string(c.expected) + " expected");
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

TEST_F(FunctionTable, TheTableComputesInTheCoresSetting)
{
    // State: 24-bit precision, upward rounding, faults unmasked.  Action: the
    // start texts' table; a table that meets f's division by zero.
    // Expected: the 119 points of the core's setting; the error, no trap;
    // the caller's control word afterwards.
    const Table normal = Tabulate(0.2L, 12, {0.1L});
    const std::uint16_t foreign = 0x0800 | 0x0040 | 0x0032;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
    const Table table = Tabulate(0.2L, 12, {0.1L});
    const Table failing = Tabulate(-1, 1, {0.5L});
    const std::uint16_t after = FpuControlWord();
    SetFloatingPointEnvironment();
    EXPECT_EQ(after, foreign);
    EXPECT_EQ(table.points, normal.points);
    EXPECT_EQ(table.points.size(), 119u);
    EXPECT_EQ(failing.points.size(), 2u);
    EXPECT_EQ(failing.errorKind, KindOf<EZeroDivide>());
}

TEST_F(FunctionTable, AProgressThatThrowsStopsTheTableWithThePointsSoFar)
{
    // The operation throws at its call j: the table ends with that error,
    // holding exactly the first (j + 1) * kProgressInterval points of the
    // whole table. On one thread the step source was called as many times;
    // on several it runs ahead of the points by at most kWalkBatchesAhead
    // batches.
    const Table whole = Tabulate(0.2L, 12, {0.0001L});
    ASSERT_EQ(whole.points.size(), 118001u);
    const WalkSettings machine = CurrentWalkSettings();
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        WalkSettings settings = machine;
        settings.threads = threads;
        SetWalkSettings(settings);
        const long ahead = threads == 1 ? 0 : kWalkBatchesAhead * settings.chunk * settings.chunksPerThread * threads;
        for (const std::size_t j : {0, 13, 27}) {
            SCOPED_TRACE(j);
            std::size_t calls = 0;
            const Table stopped = Tabulate(0.2L, 12, {0.0001L}, [&](double) {
                if (calls++ == j)
                    throw EAbort();
            });
            const std::size_t made = (j + 1) * kProgressInterval;
            EXPECT_EQ(stopped.errorKind, KindOf<EAbort>());
            EXPECT_EQ(stopped.points, std::vector<Point>(whole.points.begin(), whole.points.begin() + static_cast<long>(made)));
            EXPECT_GE(stopped.stepCalls, static_cast<int>(made));
            EXPECT_LE(stopped.stepCalls, static_cast<int>(made + ahead));
            EXPECT_EQ(calls, j + 1);
        }
    }
    RestoreDefaultWalkSettings();
}
}  // namespace

// The estimate of a run's time from its points and centres.

#include "FloatEnv.h"
#include "WorkCount.h"
#include "WorkEstimate.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
const double kInfinity = std::numeric_limits<double>::infinity();

TEST(WorkEstimate, PointsAndCentresAtTheirCost)
{
    // With one second per evaluation the estimate counts evaluations.
    const struct {
        const char* name;
        std::uint64_t points, centres;
    } cases[] = {
        {"the start texts", 119, 11799},
        {"h = 1e-7", 119, 118000001},
        {"one point, one centre", 1, 1},
        {"a table of a million points", 1000000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkEstimate work = EstimateWork(c.points, c.centres, 0, 1);
        EXPECT_NEAR(work.tableSeconds, c.points * kEvaluationsPerPoint, 1e-9 * c.points);
        EXPECT_NEAR(work.scanSeconds, c.centres * kEvaluationsPerCentre, 1e-9 * c.centres);
        EXPECT_DOUBLE_EQ(work.Seconds(), work.tableSeconds + work.scanSeconds);
        const WorkEstimate slower = EstimateWork(c.points, c.centres, 0, 2e-8);
        EXPECT_DOUBLE_EQ(slower.scanSeconds, work.scanSeconds * 2e-8);
    }
}

TEST(WorkEstimate, TheLargestCountsAreLongAndRaiseNothing)
{
    // "That many or more" centres: a time of centuries, with no flag raised.
    SetFloatingPointEnvironment();
    std::feclearexcept(FE_ALL_EXCEPT);
    const WorkEstimate work = EstimateWork(1, kCountBeyond, 0, 1e-8);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_GT(work.scanSeconds, 1e11);
    EXPECT_LT(work.TableShare(), 1e-15);
}

TEST(WorkEstimate, TheSearchesAreCountedAtMost)
{
    // Brackets: about one a period of the cosine, never more than every
    // other centre; passes: log(2h/eps)/log(1/0.618), or the most a search
    // makes when eps cannot be met. With eps = 0 over [-10000, -1] the
    // searches take some 1591 * 3700 evaluations (0.95 s here) though the
    // scan alone has 10,000 centres.
    const struct {
        const char* name;
        long double a, b, h, eps;
        std::uint64_t centres;
        double low, high;
    } cases[] = {
        {"the start texts: 3 searches of 12 passes", 0.2L, 12, 0.001L, 0.00001L, 11799, 3 * 14, 5 * 15},
        {"eps = 0", 0.2L, 12, 0.001L, 0, 11799, 3 * 100000.0, 5 * 100002.0},
        {"eps below the spacing of the reals", 1e6L, 1e6L + 100, 0.001L, 1e-20L, 99999, 16 * 100000.0,
         19 * 100002.0},
        {"many periods, eps = 0", -10000, -1, 1, 0, 10000, 1591 * 3700.0, 1600 * 100002.0},
        {"one centre: at most one search, of 24 passes", 0.2L, 0.5L, 0.4L, 0.00001L, 1, 20, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double evaluations = SearchEvaluations(c.a, c.b, c.h, c.eps, c.centres);
        EXPECT_GE(evaluations, c.low);
        EXPECT_LE(evaluations, c.high);
    }
    const WorkEstimate work = EstimateWork(1, 10000, 1e6, 1e-7);
    EXPECT_NEAR(work.scanSeconds, (10000 * kEvaluationsPerCentre + 1e6) * 1e-7, 1e-9);
}

TEST(WorkEstimate, TableShare)
{
    const struct {
        double table, scan, share;
    } cases[] = {
        {1, 3, 0.25}, {2, 0, 1}, {0, 5, 0}, {0, 0, 0},
        {kInfinity, 1, 1}, {1, kInfinity, 0}, {kInfinity, kInfinity, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.table << " " << c.scan);
        EXPECT_EQ((WorkEstimate{c.table, c.scan}.TableShare()), c.share);
    }
}

TEST(WorkEstimate, EvaluationIsMeasuredOnceAndKept)
{
    // A real time: more than nothing, less than a millisecond for an
    // evaluation that takes well under a microsecond anywhere; the second
    // call gives the same figure without measuring again.
    SetFloatingPointEnvironment();
    const double seconds = SecondsPerEvaluation();
    EXPECT_GT(seconds, 0);
    EXPECT_LT(seconds, 1e-3);
    EXPECT_EQ(SecondsPerEvaluation(), seconds);
}

}  // namespace

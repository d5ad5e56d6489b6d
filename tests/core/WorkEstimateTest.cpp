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
        const WorkEstimate work = EstimateWork(c.points, c.centres, 1);
        EXPECT_NEAR(work.tableSeconds, c.points * kEvaluationsPerPoint, 1e-9 * c.points);
        EXPECT_NEAR(work.scanSeconds, c.centres * kEvaluationsPerCentre, 1e-9 * c.centres);
        EXPECT_DOUBLE_EQ(work.Seconds(), work.tableSeconds + work.scanSeconds);
        const WorkEstimate slower = EstimateWork(c.points, c.centres, 2e-8);
        EXPECT_DOUBLE_EQ(slower.scanSeconds, work.scanSeconds * 2e-8);
    }
}

TEST(WorkEstimate, TheLargestCountsAreLongAndRaiseNothing)
{
    // "That many or more" centres: a time of centuries, with no flag raised.
    SetFloatingPointEnvironment();
    std::feclearexcept(FE_ALL_EXCEPT);
    const WorkEstimate work = EstimateWork(1, kCountBeyond, 1e-8);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_GT(work.scanSeconds, 1e11);
    EXPECT_LT(work.TableShare(), 1e-15);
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

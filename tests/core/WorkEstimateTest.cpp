// The estimate of a run's time from its points and centres.

#include "FloatEnv.h"
#include "WorkEstimate.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
const double kInfinity = std::numeric_limits<double>::infinity();

TEST(WorkEstimate, PointsAndCentresAtTheirCost)
{
    // With one second per evaluation the estimate counts evaluations.
    const struct {
        const char* name;
        long double a, b, h, tableStep;
        double points, centres;
    } cases[] = {
        {"the start texts", 0.2L, 12, 0.001L, 0.1L, 119, 11801},
        {"h = 1e-7", 0.2L, 12, 1e-7L, 0.1L, 119, 118000001},
        {"steps wider than the interval", 0, 1, 4, 2, 1.5, 1.25},
        {"a table of a million points", 0, 1, 0.5L, 1e-6L, 1000001, 3},
        {"no overflow across the whole range", -LDBL_MAX, LDBL_MAX, LDBL_MAX / 2, LDBL_MAX, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkEstimate work = EstimateWork(c.a, c.b, c.h, c.tableStep, 1);
        EXPECT_NEAR(work.tableSeconds, c.points * kEvaluationsPerPoint, 1e-9 * c.points);
        EXPECT_NEAR(work.scanSeconds, c.centres * kEvaluationsPerCentre, 1e-9 * c.centres);
        EXPECT_DOUBLE_EQ(work.Seconds(), work.tableSeconds + work.scanSeconds);
        const WorkEstimate slower = EstimateWork(c.a, c.b, c.h, c.tableStep, 2e-8);
        EXPECT_DOUBLE_EQ(slower.scanSeconds, work.scanSeconds * 2e-8);
    }
}

TEST(WorkEstimate, WalksOnSeveralThreadsShareTheirEvaluations)
{
    // With one second per evaluation: a walk long enough for the threads
    // takes its share of the evaluations, but never less than the part that
    // stays on the calling thread; a shorter one, and every walk on one
    // thread, takes them all.
    const WalkSettings four{4, 1000, 2048, 4};
    const WalkSettings two{2, 1000, 2048, 4};
    const WalkSettings one{1, 1000, 2048, 4};
    const struct {
        const char* name;
        long double a, b, h, tableStep;
        WalkSettings walk;
        double table, scan;
    } cases[] = {
        {"both long, 2 threads", 0, 1, 1e-6L, 1e-5L, two, 100001 * kEvaluationsPerPoint / 2,
         1000001 * kEvaluationsPerCentre / 2},
        {"both long, 4 threads: the calling thread's part of a point", 0, 1, 1e-6L, 1e-5L, four,
         100001 * kPointEvaluationsOnCallingThread, 1000001 * kEvaluationsPerCentre / 4},
        {"both long, 1 thread", 0, 1, 1e-6L, 1e-5L, one, 100001 * kEvaluationsPerPoint,
         1000001 * kEvaluationsPerCentre},
        {"a short table stays on the calling thread", 0, 1, 1e-6L, 0.01L, four, 101 * kEvaluationsPerPoint,
         1000001 * kEvaluationsPerCentre / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkEstimate work = EstimateWork(c.a, c.b, c.h, c.tableStep, 1, c.walk);
        EXPECT_NEAR(work.tableSeconds, c.table, 1e-6 * c.table);
        EXPECT_NEAR(work.scanSeconds, c.scan, 1e-6 * c.scan);
    }
}

TEST(WorkEstimate, CountsBeyondTheDoublesAreInfiniteAndRaiseNothing)
{
    SetFloatingPointEnvironment();
    std::feclearexcept(FE_ALL_EXCEPT);
    const WorkEstimate work = EstimateWork(-LDBL_MAX, LDBL_MAX, 0x1p-16000L, 1, 1e-8);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(work.scanSeconds, kInfinity);
    EXPECT_EQ(work.Seconds(), kInfinity);
    EXPECT_EQ(work.tableSeconds, kInfinity);  // 2^16384 points: also beyond the doubles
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

// The estimate of a run's time from its points and centres.

#include "FindMinima.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "WorkCount.h"
#include "WorkEstimate.h"

#include <gtest/gtest.h>

#include <cfenv>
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

TEST(WorkEstimate, WalksOnSeveralThreadsShareTheirEvaluations)
{
    // With one second per evaluation: a walk long enough for the threads
    // takes its share of the evaluations, but never less than the part that
    // stays on the calling thread; a shorter one, and every walk on one
    // thread, takes them all.
    const WalkSettings four{4, 1000, 2048, 4, false};
    const WalkSettings two{2, 1000, 2048, 4, false};
    const WalkSettings one{1, 1000, 2048, 4, false};
    const WalkSettings fourPassing{4, 1000, 2048, 4, true};
    const struct {
        const char* name;
        std::uint64_t points, centres;
        double searchEvaluations;
        WalkSettings walk;
        double table, scan;
    } cases[] = {
        {"both long, 2 threads", 100001, 1000001, 0, two, 100001 * kEvaluationsPerPoint / 2,
         1000001 * kEvaluationsPerCentre / 2},
        {"both long, 4 threads: the calling thread's part of a point", 100001, 1000001, 0, four,
         100001 * kPointEvaluationsOnCallingThread, 1000001 * kEvaluationsPerCentre / 4},
        {"both long, 1 thread", 100001, 1000001, 0, one, 100001 * kEvaluationsPerPoint,
         1000001 * kEvaluationsPerCentre},
        {"a short table stays on the calling thread", 101, 1000001, 0, four, 101 * kEvaluationsPerPoint,
         1000001 * kEvaluationsPerCentre / 4},
        {"the searches of a long scan share the threads", 101, 1000001, 4e6, four, 101 * kEvaluationsPerPoint,
         1000001 * kEvaluationsPerCentre / 4 + 1e6},
        {"the searches of a short scan stay on the calling thread", 101, 999, 4e6, four, 101 * kEvaluationsPerPoint,
         999 * kEvaluationsPerCentre + 4e6},
        {"a scan that passes quiet stretches stays on the calling thread", 100001, 1000001, 4e6, fourPassing,
         100001 * kPointEvaluationsOnCallingThread, 1000001 * kEvaluationsPerCentre + 4e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkEstimate work = EstimateWork(c.points, c.centres, c.searchEvaluations, 1, c.walk);
        EXPECT_NEAR(work.tableSeconds, c.table, 1e-6 * c.table);
        EXPECT_NEAR(work.scanSeconds, c.scan, 1e-6 * c.scan);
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
    // other centre; passes: log(2h/eps)/log(1/0.618) for a tolerance that
    // is met.
    const struct {
        const char* name;
        long double a, b, h, eps;
        std::uint64_t centres;
        double low, high;
    } cases[] = {
        {"the start texts: 3 searches of 12 passes", 0.2L, 12, 0.001L, 0.00001L, 11799, 3 * 14, 5 * 15},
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

// The scan's brackets over [a, b] with step h, each searched with eps, and
// the evaluations of f that the searches make.
struct ScanSearches {
    std::uint64_t centres = 0;
    long brackets = 0;
    double evaluations = 0;
};

ScanSearches SearchesOfTheScan(long double a, long double b, long double h, long double eps)
{
    const TCoreFloatingPoint setting;
    ScanSearches searches;
    long evaluations = 0;
    const auto counted = [&evaluations](long double x) {
        ++evaluations;
        return f(x);
    };
    for (long double x = a;; x += h) {
        ++searches.centres;
        if (f(x) < f(x - h) && f(x) < f(x + h)) {
            long double xmin;
            GoldenSection(counted, x - h, x + h, eps, xmin);
            ++searches.brackets;
        }
        if (h > b - (x + h))
            break;
    }
    searches.evaluations = static_cast<double>(evaluations);
    return searches;
}

TEST(WorkEstimate, TheSearchesOfAToleranceNeverMetAreCountedAtMostAndNotFarBeyond)
{
    // The searches end a few passes after their narrowest bracket: the
    // estimate is at least what they take, and for many brackets not much
    // more, so that a run of a fraction of a second shows no dialog.
    const struct {
        const char* name;
        long double a, b, h, eps;
        double most;  // the estimate over what the searches take, at most
    } cases[] = {
        {"the three minima at x > 0, eps = 0", 0.2L, 12, 0.001L, 0, 10},
        {"the pole and the minima at x > 0, eps = 0", -3.1L, 12, 0.25L, 0, 10},
        {"many minima at x < 0, eps = 0", -10000, -1, 1, 0, 2},
        {"many minima, eps below 0", -3000, -1000, 0.01L, -1, 2},
        {"far out, eps below the spacing of the reals", -1e6L - 100, -1e6L, 0.001L, 1e-20L, 2},
        {"smaller steps, eps = 0", -200, -2, 0.01L, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanSearches searches = SearchesOfTheScan(c.a, c.b, c.h, c.eps);
        ASSERT_GT(searches.brackets, 0);
        const double estimate = SearchEvaluations(c.a, c.b, c.h, c.eps, searches.centres);
        EXPECT_GE(estimate, searches.evaluations);
        EXPECT_LE(estimate, c.most * searches.evaluations);
    }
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

namespace {
struct MinimaRow {
    long double a, b, h;
    bool tight;  // a step well under a period, which passes no minimum by
};
}  // namespace

TEST(ExpectedMinima, NeverBelowTheMinimaReportedAndTightForShortSteps)
{
    // Far left one minimum a period; intervals that reach x > 0 (the pole,
    // the three minima there); an interval beyond 12, where f rises: less
    // than 4 above the minima reported. A step longer than a period, where
    // the scan passes minima by: never below them.
    const MinimaRow rows[] = {
        {0.2L, 12, 0.001L, true},  {-30000, -1, 1, true}, {-1000.05L, 12, 0.1L, true}, {-100.25L, 100, 0.5L, true},
        {13, 1000, 1, true},       {-20, -19, 0.01L, true}, {-1000, -1, 7, false},      {-1000, -1, 20, false},
    };
    for (const MinimaRow& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.a));
        SCOPED_TRACE(static_cast<double>(row.h));
        const RunCount work = CountRunWork(row.a, row.b, row.h, std::nullopt);
        const double expected = ExpectedMinima(row.a, row.b, row.h, work.scan.count);
        const double reported =
            static_cast<double>(FindMinima(row.a, row.b, row.h, 1e-6L, [](const std::string&) {}));
        EXPECT_GE(expected, reported);
        if (row.tight) {
            EXPECT_LT(expected, reported + 4);
        }
    }
}

TEST(ExpectedMinima, TheWidestIntervalsAreCountedWithoutAFlag)
{
    // [-2^63; -1] with h = 1: about 1.47e18 minima, far beyond any list;
    // no flag raised on the way.
    SetFloatingPointEnvironment();
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double a = -9223372036854775808.0L;
    const RunCount work = CountRunWork(a, -1, 1, std::nullopt);
    EXPECT_NEAR(ExpectedMinima(a, -1, 1, work.scan.count), 9223372036854775808.0 / 6.283185307179586, 1e4);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

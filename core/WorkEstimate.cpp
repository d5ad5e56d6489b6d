#include "WorkEstimate.h"

#include "FloatEnv.h"
#include "Objective.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {
double MeasureEvaluation()
{
    // Arguments spread over the window's default interval, where f never
    // fails; the least of a few rounds, since a round that the system
    // interrupted says nothing about f.
    constexpr int kArguments = 128;
    constexpr int kRounds = 5;
    long double xs[kArguments];
    for (int i = 0; i < kArguments; ++i)
        xs[i] = 0.2L + 11.8L * i / kArguments;
    const TCoreFloatingPoint setting;
    volatile long double sink = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const long double x : xs)
            sink = f(x);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / kArguments);
    }
    (void)sink;
    return best;
}

bool Parallel(double steps, const WalkSettings& walk) { return walk.threads > 1 && steps >= walk.parallelFrom; }

// The time of a walk of `steps` steps, each costing `evaluations`, of which
// `onCallingThread` stay on the calling thread when the walk goes to the walk
// threads: the calling thread takes part in evaluating f as well, so the walk
// takes the larger of its own part and an even share of the whole.
double WalkSeconds(double steps, double evaluations, double onCallingThread, const WalkSettings& walk,
                   double secondsPerEvaluation)
{
    double perStep = evaluations;
    if (Parallel(steps, walk))
        perStep = std::max(onCallingThread, evaluations / walk.threads);
    return steps * perStep * secondsPerEvaluation;
}
}  // namespace

double WorkEstimate::TableShare() const
{
    if (std::isinf(tableSeconds))
        return std::isinf(scanSeconds) ? 0.5 : 1;
    if (std::isinf(scanSeconds))
        return 0;
    const double total = tableSeconds + scanSeconds;
    return total > 0 ? tableSeconds / total : 0;
}

double SecondsPerEvaluation()
{
    static const double seconds = MeasureEvaluation();
    return seconds;
}

double SearchEvaluations(long double a, long double b, long double h, long double eps, std::uint64_t centres) noexcept
{
    const TCoreFloatingPoint setting;
    constexpr long double twoPi = 6.283185307179586476925L;
    // Halves, so that b - a cannot overflow.
    const long double byPeriods = (b / 2 - a / 2) / twoPi * 2 + 3;
    const long double byCentres = static_cast<long double>(centres) / 2 + 1;
    const long double brackets = std::fmin(byPeriods, byCentres);
    // The narrowest bracket a search reaches is a few units in the last
    // place of its ends; far above that, the tolerance is met.
    const long double reach = std::fmax(std::fabs(a), std::fabs(b)) + 2 * h;
    const long double reachable = reach * 0x1p-50L;
    // Otherwise a search ends when its state repeats, a few passes after its
    // narrowest bracket (docs/golden-section-end.md), which it reaches in
    // about log(2h/spacing)/log(1/0.618) passes, the spacing of the reals at
    // the bracket: no finer than at the least magnitude in [a - h, b + h],
    // nor than at 0.5 (f has no minimum nearer 0). Measured (WorkEstimateTest):
    // at most 1.15 times that for the minima at x < 0; up to 3 times for the
    // three at x > 0 and the bracket at the pole, each counted as three
    // searches when the interval reaches them.
    const long double least = a - h <= 0 && b + h >= 0 ? 0 : std::fmin(std::fabs(a - h), std::fabs(b + h));
    const long double toNarrowest = std::log(2 * h / (std::fmax(least, 0.5L) * 0x1p-64L)) / std::log(1 / 0.618033989L);
    long double passes = std::fmax(std::ceil(1.25L * toNarrowest), 1.0L) + 4;
    long double searches = brackets + (b + h > -1 ? 2 * std::fmin(brackets, 4.0L) : 0);
    const long double toEps = std::ceil(std::log(std::fmax(2 * h / eps, 1.0L)) / std::log(1 / 0.618033989L)) + 1;
    if (eps > reachable && toEps < passes) {
        passes = toEps;
        searches = brackets;
    }
    const long double evaluations = searches * (passes + 2);
    if (!(evaluations <= std::numeric_limits<double>::max()))
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(evaluations);
}

WorkEstimate EstimateWork(std::uint64_t points, std::uint64_t centres, double searchEvaluations,
                          double secondsPerEvaluation, const WalkSettings& walk) noexcept
{
    const TCoreFloatingPoint setting;
    WorkEstimate work;
    const double tablePoints = static_cast<double>(points);
    const double scanCentres = static_cast<double>(centres);
    work.tableSeconds = WalkSeconds(tablePoints, kEvaluationsPerPoint, kPointEvaluationsOnCallingThread, walk,
                                    secondsPerEvaluation);
    // The searches of a scan on the walk threads run there too. A scan that
    // passes quiet stretches stays on the calling thread.
    WalkSettings scanWalk = walk;
    if (walk.passQuiet)
        scanWalk.threads = 1;
    const double searchThreads = Parallel(scanCentres, scanWalk) ? walk.threads : 1;
    work.scanSeconds = WalkSeconds(scanCentres, kEvaluationsPerCentre, kCentreEvaluationsOnCallingThread, scanWalk,
                                   secondsPerEvaluation) +
                       searchEvaluations / searchThreads * secondsPerEvaluation;
    return work;
}

double ExpectedMinima(long double a, long double b, long double h, std::uint64_t centres) noexcept
{
    const TCoreFloatingPoint setting;
    constexpr long double twoPi = 6.283185307179586476925L;
    const long double end = std::fmin(b, 12 + h);
    // Halves, so that end - a cannot overflow.
    const long double byPeriods = end > a ? (end / 2 - a / 2) / twoPi * 2 + 3 : 1;
    const long double byCentres = static_cast<long double>(centres) / 2 + 1;
    const long double minima = std::fmin(byPeriods, byCentres);
    if (!(minima <= std::numeric_limits<double>::max()))
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(minima);
}

double MinimaSeconds(long double a, long double b, long double h, std::uint64_t centres,
                     double secondsPerEvaluation) noexcept
{
    return ExpectedMinima(a, b, h, centres) * kEvaluationsPerMinimum * secondsPerEvaluation;
}

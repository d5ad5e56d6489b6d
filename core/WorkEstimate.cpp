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
    const TKeptFloatingPointFlags keptFlags;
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

// The time of a walk of `steps` steps, each costing `evaluations`, of which
// `onCallingThread` stay on the calling thread when the walk goes to the walk
// threads: the calling thread takes part in evaluating f as well, so the walk
// takes the larger of its own part and an even share of the whole.
double WalkSeconds(double steps, double evaluations, double onCallingThread, const WalkSettings& walk,
                   double secondsPerEvaluation)
{
    double perStep = evaluations;
    if (walk.threads > 1 && steps >= walk.parallelFrom)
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

WorkEstimate EstimateWork(long double a, long double b, long double h, long double tableStep,
                          double secondsPerEvaluation, const WalkSettings& walk) noexcept
{
    const TKeptFloatingPointFlags keptFlags;
    WorkEstimate work;
    work.tableSeconds = WalkSeconds(ApproximateSteps(a, b, tableStep), kEvaluationsPerPoint,
                                    kPointEvaluationsOnCallingThread, walk, secondsPerEvaluation);
    work.scanSeconds = WalkSeconds(ApproximateSteps(a, b, h), kEvaluationsPerCentre, kCentreEvaluationsOnCallingThread,
                                   walk, secondsPerEvaluation);
    return work;
}

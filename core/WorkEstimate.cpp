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

WorkEstimate EstimateWork(std::uint64_t points, std::uint64_t centres, double secondsPerEvaluation) noexcept
{
    const TCoreFloatingPoint setting;
    WorkEstimate work;
    work.tableSeconds = static_cast<double>(points) * kEvaluationsPerPoint * secondsPerEvaluation;
    work.scanSeconds = static_cast<double>(centres) * kEvaluationsPerCentre * secondsPerEvaluation;
    return work;
}

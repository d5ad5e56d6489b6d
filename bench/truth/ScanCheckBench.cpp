// The check of a scan against the true minima of f: the truth (bisection,
// interval Newton, the lattice) and the match of every bracket.

#include "CriticalPoints.h"
#include "FindMinima.h"
#include "ScanCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
double MinOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::vector<FoundMinimum> ScanMinima(long double a, long double b, long double h)
{
    std::vector<FoundMinimum> minima;
    FindMinima(
        a, b, h, 0.00001L, [](const std::string&) {}, {}, [&](const FoundMinimum& found) { minima.push_back(found); });
    return minima;
}

// The check of a run with the given interval and step; the scan is made once,
// outside the timing.
void BM_checkScan(benchmark::State& state, long double a, long double b, long double h)
{
    const std::vector<FoundMinimum> minima = ScanMinima(a, b, h);
    for (auto _ : state) {
        TScanCheck check = CheckScan(a, b, minima);
        benchmark::DoNotOptimize(check);
    }
    state.counters["brackets"] = double(minima.size());
}
BENCHMARK_CAPTURE(BM_checkScan, startTexts, 0.2L, 12.0L, 0.001L)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", MinOf);
BENCHMARK_CAPTURE(BM_checkScan, minus1000ToMinus0_001, -1000.0L, -0.001L, 0.001L)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", MinOf);

// [-1e7, -1], 1.59 million minima: once as a run that found none (all are
// missed, the first 10000 placed), once as one that found every one (its
// brackets [x* - h, x* + h] around the extended x*).
void BM_checkTenMillion(benchmark::State& state)
{
    const bool foundAll = state.range(0) != 0;
    std::vector<FoundMinimum> minima;
    if (foundAll) {
        const TTrueCriticalPoints truth = FindCriticalPoints(-1e7L, -1);
        const long double step = 2 * 3.14159265358979323846264338327950288L;
        // x* of the k-th minimum is 2 pi k within 1e-6 (below -64 within 1e-33).
        for (std::int64_t i = 0; i < truth.MinimumCount(); ++i) {
            const long double x = -step * static_cast<long double>(truth.MinimumCount() - i);
            minima.push_back(FoundMinimum{x, x - 0.5L, x + 0.5L, x});
        }
    }
    for (auto _ : state) {
        TScanCheck check = CheckScan(-1e7L, -1, minima);
        benchmark::DoNotOptimize(check);
        state.counters["found"] = double(check.foundCount);
        state.counters["true"] = double(check.trueCount);
    }
}
BENCHMARK(BM_checkTenMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", MinOf);
}  // namespace

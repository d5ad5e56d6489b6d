// The batch program over 1,000 variants drawn like a lab's: intervals of
// length 1 to 100 inside [-100; 100], h from 10^-6 to 3, eps from 10^-8 to
// 10^-2, each computed and checked against the true minima, on all the walk
// threads (GOLDMIN_THREADS sets how many). Real time is what a teacher waits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "DecimalSeparator.h"
#include "ParallelWalk.h"

namespace {
std::string Written(long double x, const char* format)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, x);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

std::vector<TVariantRow> LabVariants(std::size_t count)
{
    std::mt19937_64 random(1000);
    std::vector<TVariantRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double length = std::uniform_real_distribution<double>(1, 100)(random);
        const double a = std::uniform_real_distribution<double>(-100, 100 - length)(random);
        TVariantRow& row = rows[i];
        row.line = i + 1;
        row.name = std::to_string(i + 1);
        row.a = Written(a, "%.2Lf");
        row.b = Written(a + length, "%.2Lf");
        row.h = Written(std::pow(10.0L, std::uniform_real_distribution<double>(-6, std::log10(3.0))(random)), "%.3Lg");
        row.eps = Written(std::pow(10.0L, std::uniform_real_distribution<double>(-8, -2)(random)), "%.3Lg");
    }
    return rows;
}

void BM_batchLabVariants(benchmark::State& state)
{
    SetDecimalSeparator(',');
    const std::vector<TVariantRow> rows = LabVariants(static_cast<std::size_t>(state.range(0)));
    TVariantOptions options;
    options.separator = ',';
    std::size_t minima = 0, lines = 0;
    for (auto _ : state) {
        const std::vector<TVariantResult> results = RunVariants(rows, options);
        minima = 0;
        for (const TVariantResult& r : results) {
            minima += static_cast<std::size_t>(r.minima);
            lines += r.lines.size();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["variants"] = static_cast<double>(rows.size());
    state.counters["minima"] = static_cast<double>(minima);
    state.counters["threads"] = WalkThreads();
}
BENCHMARK(BM_batchLabVariants)->Arg(1000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
}  // namespace
BENCHMARK_MAIN();

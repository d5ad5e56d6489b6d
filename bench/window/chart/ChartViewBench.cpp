// The chart's view after a run: the y range beside the pole over a table of
// a million points (the most the chart takes), and the tick labels of one
// axis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "TickLabels.h"
#include "ValueView.h"

namespace {

void MiddleValuesOfAMillionPoints(benchmark::State& state)
{
    // [-5; 5] by 10^-5: f of every point, the pole's values among them.
    std::vector<double> values;
    values.reserve(1'000'001);
    for (int i = 0; i <= 1'000'000; ++i) {
        const double x = -5 + i * 1e-5;
        values.push_back(std::exp(x) / (x * x * x) - 30 * std::cos(x));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MiddleValueView(values));
}
BENCHMARK(MiddleValuesOfAMillionPoints)->Unit(benchmark::kMillisecond);

void TickLabelsOfATinyView(benchmark::State& state)
{
    std::vector<double> ticks;
    for (int i = 0; i < 8; ++i)
        ticks.push_back(-27.861891692711 + i * 3.5527136788005009e-15);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeTickLabels(ticks, ','));
}
BENCHMARK(TickLabelsOfATinyView);

}  // namespace

BENCHMARK_MAIN();

// The list's lines read back as the chart reads them when it copies the
// minima: a million lines, each once, as many as a large run writes.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "MinimumLine.h"

namespace {

void ReadAMillionMinimumLines(benchmark::State& state)
{
    QStringList lines;
    lines.reserve(1'000'000);
    for (int k = 1; k <= 1'000'000; ++k)
        lines << QString::number(k) + QStringLiteral("-й минимум= -") + QString::number(k % 1000) +
                     QStringLiteral(",2831853");
    for (auto _ : state) {
        long long sum = 0;
        for (const QString& line : lines)
            if (const std::optional<TMinimumLine> minimum = ReadMinimumLine(line))
                sum += minimum->number + minimum->xText.size();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadAMillionMinimumLines)->Unit(benchmark::kMillisecond);

}  // namespace

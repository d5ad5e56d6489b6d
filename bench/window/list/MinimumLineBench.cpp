// The list's lines read back as the results read them when the minima are
// copied: a million lines, each once, as many as a large run writes.
#include <benchmark/benchmark.h>

#include <string_view>

#include <QString>
#include <QStringView>
#include <QStringList>

#include "ReportLines.h"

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
            if (const auto minimum =
                    SplitMinimumLine(std::u16string_view(QStringView(line).utf16(), static_cast<std::size_t>(line.size()))))
                sum += minimum->number + static_cast<long long>(minimum->xText.size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadAMillionMinimumLines)->Unit(benchmark::kMillisecond);

}  // namespace

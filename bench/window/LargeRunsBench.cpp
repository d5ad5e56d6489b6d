// The far end of what the window takes: a million and ten million points
// and minima, pressed, copied and pressed again, against the core alone.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QElapsedTimer>

#include "Button.h"
#include "DecimalSeparator.h"
#include "Chart.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Unit1.h"
#include "WindowBench.h"

namespace {

// The far end of what the list takes: [-10^7; -1], h = 1, 1,591,549 minima
// (the list is refused beyond 5,000,000). The press against the core alone
// (the window's share: at most a quarter of the core's time), in the window
// thread's processor time (the CPU column) and in every thread's
// (process_cpu_ms: the core's threads and the list's; the window's thread
// also takes part in the core's work, so its own time varies with how the
// processors are shared), with the
// longest stretch without events under the dialog and the share of passes
// through the event queue more than 100 ms apart; then the copy of the
// minima (its longest stretch without events) and the next press, each
// after such a run set up outside the timing. One iteration each: a run
// takes most of a minute.
const char* const kTenMillion[] = {"-10000000", "-1", "1", "0,00001", "10"};
const char* const kStartTexts[] = {"0,2", "12", "0,001", "0,00001", "0,1"};

void SetTexts(TForm1& form, const char* const (&texts)[5])
{
    SetDecimalSeparator(',');
    TEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromUtf8(texts[i]));
}

void BM_PressTenMillion(benchmark::State& state)
{
    TForm1 form;
    SetTexts(form, kTenMillion);
    double longestGap = 0;
    double passes = 0, slow = 0, longestGapCpu = 0, slowCpu = 0;
    const qint64 processStart = ProcessCpuNs();
    for (auto _ : state) {
        const PressWatch watch(form, 0);
        form.Button1Click(form.Button1);
        longestGap = std::max(longestGap, static_cast<double>(watch.stretches.longestNs) / 1e6);
        passes += static_cast<double>(watch.stretches.passes);
        slow += static_cast<double>(watch.stretches.over100Ms);
        longestGapCpu = std::max(longestGapCpu, static_cast<double>(watch.stretches.longestCpuNs) / 1e6);
        slowCpu += static_cast<double>(watch.stretches.over100MsCpu);
    }
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["passes"] = passes;
    state.counters["share_over_100ms"] = passes > 0 ? slow / passes : 0;
    state.counters["longest_gap_cpu_ms"] = longestGapCpu;
    state.counters["share_over_100ms_cpu"] = passes > 0 ? slowCpu / passes : 0;
    state.counters["process_cpu_ms"] =
        static_cast<double>(ProcessCpuNs() - processStart) / 1e6 / static_cast<double>(state.iterations());
}

void BM_CoreTenMillion(benchmark::State& state) { Core(state, 10.0L, 1.0L, -10000000.0L, -1.0L); }

// The same pair on [-10^6; -1] (159,155 minima): a tenth of the work, for a
// quicker look at the window's share.
const char* const kMillion[] = {"-1000000", "-1", "1", "0,00001", "10"};

void BM_PressMillion(benchmark::State& state)
{
    TForm1 form;
    SetTexts(form, kMillion);
    for (auto _ : state)
        form.Button1Click(form.Button1);
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
}

void BM_CoreMillion(benchmark::State& state) { Core(state, 10.0L, 1.0L, -1000000.0L, -1.0L); }

// The longest stretch between two passes through the event queue from its
// making on, in time and in the window thread's processor time; the copy's
// own dialog, when it shows, is left to run.
class GapWatch : public QObject {
public:
    GapWatch()
    {
        stretches.pass();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    ~GapWatch() override { stopped_ = true; }
    Stretches stretches;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (stopped_)
            return true;
        stretches.pass();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    bool stopped_ = false;
};

// «Копировать минимумы» after the run.
void WatchedCopy(benchmark::State& state, const char* const (&texts)[5])
{
    TForm1 form;
    SetTexts(form, texts);
    form.Button1Click(form.Button1);
    for (auto _ : state) {
        // The events before the copy are handled first.
        QCoreApplication::processEvents();
        const GapWatch watch;
        QElapsedTimer copy;
        copy.start();
        form.Chart1->copyMinimaAction()->trigger();
        state.counters["copy_ms"] = static_cast<double>(copy.elapsed());
        // The stretch from the last slice to the end of the copy, too.
        QCoreApplication::processEvents();
        state.counters["longest_gap_ms"] = static_cast<double>(watch.stretches.longestNs) / 1e6;
        state.counters["longest_gap_cpu_ms"] = static_cast<double>(watch.stretches.longestCpuNs) / 1e6;
    }
    state.counters["characters"] = static_cast<double>(QApplication::clipboard()->text().size());
}

void BM_TenMillionCopy(benchmark::State& state) { WatchedCopy(state, kTenMillion); }
void BM_MillionCopy(benchmark::State& state) { WatchedCopy(state, kMillion); }

// The next press, with the start texts, after the run: its results let go.
void BM_TenMillionNextPress(benchmark::State& state)
{
    TForm1 form;
    for (auto _ : state) {
        state.PauseTiming();
        SetTexts(form, kTenMillion);
        form.Button1Click(form.Button1);
        SetTexts(form, kStartTexts);
        state.ResumeTiming();
        form.Button1Click(form.Button1);
        benchmark::DoNotOptimize(form.Chart1->minima().size());
    }
}

BENCHMARK(BM_PressTenMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CoreTenMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PressMillion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreMillion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Min);
BENCHMARK(BM_TenMillionCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MillionCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TenMillionNextPress)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

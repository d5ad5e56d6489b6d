// A press of the find-minimum button, offscreen, against the core's time for
// the same work (the function table into a vector, the scan into strings):
// the difference is what the window adds (conversions, handing the points
// to the chart, the list, scaling the axes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Button.h"
#include "DecimalSeparator.h"
#include "Chart.h"
#include "Edit.h"
#include "FindMinima.h"
#include "OffscreenApplication.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "TabulateFunction.h"
#include "Unit1.h"
#include "WindowBench.h"

namespace {
// The function table alone, into vectors: what the chart's points cost the
// core.
void BM_CoreTableOnlyStep0001(benchmark::State& state)
{
    std::vector<double> xs, ys;
    for (auto _ : state) {
        xs.clear();
        ys.clear();
        TabulateFunction(
            0.2L, 12.0L, [] { return 0.0001L; },
            [&](double x, double y, const std::string&, TColor) {
                xs.push_back(x);
                ys.push_back(y);
            });
        benchmark::DoNotOptimize(xs.data());
    }
    state.counters["points"] = double(xs.size());
}

void BM_PressStartTexts(benchmark::State& state) { Press(state, "0,1"); }
void BM_CoreStartTexts(benchmark::State& state) { Core(state, 0.1L); }
void BM_PressTableStep0001(benchmark::State& state) { Press(state, "0,0001"); }
void BM_CoreTableStep0001(benchmark::State& state) { Core(state, 0.0001L); }

// A long run: the press shows the progress dialog and updates it 20 times a
// second; against the core alone this is what the dialog costs.
void BM_PressSearchStep1e6(benchmark::State& state) { Press(state, "0,1", "0,000001"); }
void BM_CoreSearchStep1e6(benchmark::State& state) { Core(state, 0.1L, 0.000001L); }
// 1.18 * 10^8 centres, nearly all passed as quiet (goal: under 50 ms, the
// table included).
void BM_PressSearchStep1e7(benchmark::State& state) { Press(state, "0,1", "0,0000001"); }

// Tens of thousands of minima: 47,746 on [-300000; -1] with h = 1, each with
// its mark and its line. (Press - Core) / minima, beside goldmin_bench BM_f,
// is the window's cost of a minimum in evaluations of f
// (kEvaluationsPerMinimum in core/WorkEstimate.h). Run as a pair, so that a
// busy machine's drift shows in both.
void SetManyMinimaTexts(TForm1& form, const char* eps)
{
    SetDecimalSeparator(',');
    const char* texts[] = {"-300000", "-1", "1", eps, "10"};
    TEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromUtf8(texts[i]));
}

// The press, with its longest stretch without events once the dialog shows
// (should stay under 100 ms).
void BM_PressManyMinima(benchmark::State& state)
{
    TForm1 form;
    SetManyMinimaTexts(form, "0,00001");
    double longestGap = 0;
    for (auto _ : state) {
        const PressWatch watch(form, 0);
        form.Button1Click(form.Button1);
        longestGap = std::max(longestGap, static_cast<double>(watch.stretches.longestNs) / 1e6);
    }
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
    state.counters["longest_gap_ms"] = longestGap;
}

// A cancel halfway through the same run: from the click until the dialog
// hides (should stay under 100 ms).
void BM_ManyMinimaCancel(benchmark::State& state)
{
    TForm1 form;
    SetManyMinimaTexts(form, "0,00001");
    for (auto _ : state) {
        const PressWatch watch(form, 47746 / 2);
        form.Button1Click(form.Button1);
        state.SetIterationTime(static_cast<double>(watch.cancelNs) / 1e9);
    }
}

void BM_CoreManyMinima(benchmark::State& state) { Core(state, 10.0L, 1.0L, -300000.0L, -1.0L); }

// What the user does after a run of 47,746 minima (and of 159,155 with the
// argument 1): each should feel at once, that is well under 100 ms (a caret
// move well under 10 ms), whatever the number of minima. The run itself is
// set up outside the timing.
const char* const kManyMinimaFrom[] = {"-300000", "-1000000"};

void RunManyMinima(TForm1& form, int which)
{
    SetDecimalSeparator(',');
    const char* texts[] = {kManyMinimaFrom[which], "-1", "1", "0,00001", "10"};
    TEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromUtf8(texts[i]));
    form.Button1Click(form.Button1);
    form.Chart1->replot();
}

// The chart's menu opened (with «Копировать минимумы» enabled) and closed.
void BM_ManyMinimaMenu(benchmark::State& state)
{
    TForm1 form;
    RunManyMinima(form, static_cast<int>(state.range(0)));
    const QPoint at = form.Chart1->axisRect()->center();
    for (auto _ : state) {
        form.Chart1->openMenu(at);
        benchmark::DoNotOptimize(form.Chart1->copyMinimaAction()->isEnabled());
        form.Chart1->contextMenu()->hide();
    }
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
}

// «Копировать минимумы»: every line with its f(xmin) to the clipboard.
void BM_ManyMinimaCopy(benchmark::State& state)
{
    TForm1 form;
    RunManyMinima(form, static_cast<int>(state.range(0)));
    for (auto _ : state)
        form.Chart1->copyMinimaAction()->trigger();
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
}

// A caret move in the list: the mark of the new line highlighted.
void BM_ManyMinimaCaretMove(benchmark::State& state)
{
    TForm1 form;
    RunManyMinima(form, static_cast<int>(state.range(0)));
    QPlainTextEdit* memo = form.Memo1;
    const int middle = memo->document()->blockCount() / 2;
    int line = middle;
    for (auto _ : state) {
        // Down and back up again, so that the caret stays among the lines.
        QTextCursor cursor(memo->document()->findBlockByNumber(line));
        memo->setTextCursor(cursor);
        line = line == middle ? middle + 1 : middle;
        benchmark::DoNotOptimize(form.Chart1->highlightedMinimum());
    }
    state.counters["minima"] = static_cast<double>(form.Chart1->minima().size());
}

// The next press, with the start texts: the old minima let go of first.
void BM_ManyMinimaNextPress(benchmark::State& state)
{
    TForm1 form;
    for (auto _ : state) {
        state.PauseTiming();
        RunManyMinima(form, static_cast<int>(state.range(0)));
        const char* texts[] = {"0,2", "12", "0,001", "0,00001", "0,1"};
        TEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};
        for (int i = 0; i < 5; ++i)
            edits[i]->setText(QString::fromUtf8(texts[i]));
        state.ResumeTiming();
        form.Button1Click(form.Button1);
        benchmark::DoNotOptimize(form.Chart1->minima().size());
    }
}

// Closing the window: all of it let go of.
void BM_ManyMinimaClose(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>();
        RunManyMinima(*form, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        form.reset();
    }
}

BENCHMARK(BM_ManyMinimaMenu)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ManyMinimaCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_ManyMinimaCaretMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ManyMinimaNextPress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", Min);
BENCHMARK(BM_ManyMinimaClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", Min);
BENCHMARK(BM_PressStartTexts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreStartTexts)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_PressTableStep0001)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreTableStep0001)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreTableOnlyStep0001)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_PressSearchStep1e6)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreSearchStep1e6)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_PressSearchStep1e7)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_PressManyMinima)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2)->ComputeStatistics("min", Min);
BENCHMARK(BM_CoreManyMinima)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2)->ComputeStatistics("min", Min);
BENCHMARK(BM_ManyMinimaCancel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The readout under the mouse over a chart of a million points: one mouse
// move finds the line's point by bisection and redraws the readout's layer
// alone; beside it, the full redraw that every move would cost otherwise.
void FillMillionPoints(TChart& chart)
{
    QVector<double> xs, ys;
    for (int i = 0; i < 1'000'000; ++i) {
        xs.push_back(0.2 + i * 1.18e-5);
        ys.push_back(std::sin(xs.back()) * 30);
    }
    chart.resize(849, 321);
    chart.series()->setData(xs, ys, true);
    chart.showAll();
    chart.replot();
}

void BM_ReadoutMoveMillionPoints(benchmark::State& state)
{
    TChart chart;
    FillMillionPoints(chart);
    const QRect plot = chart.axisRect()->rect();
    int step = 0;
    for (auto _ : state) {
        const QPointF at(plot.left() + 1 + (step++ * 37) % (plot.width() - 2), plot.center().y());
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        benchmark::DoNotOptimize(chart.readoutText().size());
    }
    state.counters["shown"] = chart.readoutText().isEmpty() ? 0 : 1;
}

void BM_FullReplotMillionPoints(benchmark::State& state)
{
    TChart chart;
    FillMillionPoints(chart);
    for (auto _ : state)
        chart.replot();
}

BENCHMARK(BM_ReadoutMoveMillionPoints)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_FullReplotMillionPoints)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// Opening the search trace of minimum 2 with eps = 0, which makes the most
// passes of a tolerance (its table, the reference minimum, the two
// plots), up to the window shown and drawn once; and the parts alone.
void BM_OpenTraceEps0(benchmark::State& state)
{
    SetDecimalSeparator(',');
    TForm1 form;
    form.Edit4->setText(QStringLiteral("0"));
    form.Button1Click(form.Button1);
    std::size_t passes = 0;
    for (auto _ : state) {
        TSearchTraceWindow* window = form.SearchTraces->open(2);
        window->repaint();
        QApplication::processEvents();
        passes = window->trace().Passes();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["passes"] = double(passes);
}
BENCHMARK(BM_OpenTraceEps0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

void BM_TraceAndReferenceEps0(benchmark::State& state)
{
    const FoundMinimum bracket{6.246L, 6.245L, 6.247L, 0};
    for (auto _ : state) {
        const GoldenSectionTrace trace = TraceGoldenSection(bracket, 0);
        const auto& last = trace.states.back();
        benchmark::DoNotOptimize(FindReferenceMinimum(trace.xLeft, trace.xRight, last.lo, last.hi, trace.xmin).x);
    }
}
BENCHMARK(BM_TraceAndReferenceEps0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv)
{
    const OffscreenApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

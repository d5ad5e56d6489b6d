// The cost of f, of the library's expl and cosl alone, and of the minimum
// scan per centre. The scan should cost little more than one evaluation of f
// per centre, and f little more than expl plus cosl; with a progress
// operation, at most 2% more. On a busy machine run with
// --benchmark_repetitions=5 and compare the _min figures.

#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "ParallelWalk.h"
#include "Progress.h"
#include "QuietStretch.h"
#include "TabulateFunction.h"
#include "WorkCount.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace {
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Arguments spread over the default interval, so no branch predictor or
// cache learns one value.
std::vector<long double> Arguments()
{
    std::vector<long double> xs;
    for (int i = 0; i < 1024; ++i)
        xs.push_back(0.2L + 11.8L * i / 1024);
    return xs;
}

void BM_f(benchmark::State& state)
{
    SetFloatingPointEnvironment();
    const std::vector<long double> xs = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(xs[i++ & 1023]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_f)->ComputeStatistics("min", Min);

void BM_explPlusCosl(benchmark::State& state)
{
    SetFloatingPointEnvironment();
    const std::vector<long double> xs = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        const long double x = xs[i++ & 1023];
        benchmark::DoNotOptimize(expl(x));
        benchmark::DoNotOptimize(cosl(x));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_explPlusCosl)->ComputeStatistics("min", Min);

// The golden-section search alone: on the start texts' bracket with f, and
// with a parabola, whose low cost leaves the routine's own work to measure.
void BM_goldenSection(benchmark::State& state, long double lo, long double hi, long double eps, bool parabola)
{
    SetFloatingPointEnvironment();
    const auto square = [](long double x) { return (x - 0.3L) * (x - 0.3L); };
    for (auto _ : state) {
        long double xmin = 0;
        benchmark::DoNotOptimize(lo);
        if (parabola)
            GoldenSection(square, lo, hi, eps, xmin);
        else
            GoldenSection(f, lo, hi, eps, xmin);
        benchmark::DoNotOptimize(xmin);
    }
}
BENCHMARK_CAPTURE(BM_goldenSection, f_start_bracket, 6.245L, 6.247L, 0.00001L, false)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_goldenSection, parabola_eps_1e_15, 0.0L, 1.0L, 1e-15L, true)->ComputeStatistics("min", Min);

// One golden-section search of f on a bracket, with its evaluations of f
// per search as a counter: with eps = 0 the tolerance is never met and the
// search ends on its own rule; eps = 0.00001 beside it for scale.
void BM_goldenSectionCounted(benchmark::State& state, long double lo, long double hi, long double eps)
{
    SetFloatingPointEnvironment();
    long evaluations = 0;
    const auto counted = [&evaluations](long double x) {
        ++evaluations;
        return f(x);
    };
    long double xmin = 0;
    for (auto _ : state) {
        GoldenSection(counted, lo, hi, eps, xmin);
        benchmark::DoNotOptimize(xmin);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_goldenSectionCounted, eps_0_near_6_246, 6.245L, 6.247L, 0.0L)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_goldenSectionCounted, eps_0_near_0_6997, 0.699L, 0.701L, 0.0L)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_goldenSectionCounted, eps_0_near_minus_99997_75, -99997.8L, -99997.7L, 0.0L)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_goldenSectionCounted, eps_0_on_minus_1_1, -1.0L, 1.0L, 0.0L)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_goldenSectionCounted, eps_1e_5_near_6_246, 6.245L, 6.247L, 0.00001L)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);

// The centres the scan tests, as the core counts them.
long Centres(long double a, long double b, long double h)
{
    return static_cast<long>(CountRunWork(a, b, h, std::nullopt).scan.count);
}

// A progress operation that does what the window's does when it is not yet
// time to update the dialog: read a steady clock and compare.
struct WindowLikeProgress {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double shown = 0;
    long calls = 0;

    Progress Operation()
    {
        return [this](double share) {
            ++calls;
            const auto now = std::chrono::steady_clock::now();
            if (now - last >= std::chrono::milliseconds(50)) {
                last = now;
                shown = share;
            }
        };
    }
};

// Reports the time per centre (as the time per item).
void Scan(benchmark::State& state, long double a, long double b, long double h, long double eps,
          const Progress& progress)
{
    SetFloatingPointEnvironment();
    const long centres = Centres(a, b, h);
    int lines = 0;
    for (auto _ : state) {
        lines += FindMinima(
            a, b, h, eps, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); }, progress);
    }
    benchmark::DoNotOptimize(lines);
    state.SetItemsProcessed(state.iterations() * centres);
    state.counters["centres"] = static_cast<double>(centres);
    state.counters["ns_per_centre"] =
        benchmark::Counter(static_cast<double>(state.iterations() * centres), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The walk of every centre on the calling thread, for the benchmarks of its
// cost per centre and of the walk threads.
void WalkEveryCentre(int threads)
{
    RestoreDefaultWalkSettings();
    WalkSettings settings = CurrentWalkSettings();
    settings.passQuiet = false;
    if (threads > 0)
        settings.threads = threads;
    SetWalkSettings(settings);
}

void BM_scan(benchmark::State& state, long double a, long double b, long double h, long double eps)
{
    WalkEveryCentre(1);
    Scan(state, a, b, h, eps, {});
    RestoreDefaultWalkSettings();
}
BENCHMARK_CAPTURE(BM_scan, defaults, 0.2L, 12.0L, 0.001L, 0.00001L)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_scan, h_1e_6, 0.2L, 12.0L, 0.000001L, 0.00001L)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// The same scan with the window-like progress operation. Against
// BM_scan/h_1e_6 this is what reporting progress costs (goal: at most 2%).
// Run both with --benchmark_repetitions (and random interleaving on a shared
// machine) and compare the _min figures.
void BM_scanWithProgress(benchmark::State& state, long double a, long double b, long double h, long double eps)
{
    WalkEveryCentre(1);
    WindowLikeProgress progress;
    Scan(state, a, b, h, eps, progress.Operation());
    RestoreDefaultWalkSettings();
    benchmark::DoNotOptimize(progress.shown);
    state.counters["progress_calls"] = static_cast<double>(progress.calls) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_scanWithProgress, h_1e_6, 0.2L, 12.0L, 0.000001L, 0.00001L)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

// One call of that progress operation as the scan makes it, with the share
// worked out from x. The scan at h = 1e-6 makes 2880 calls, so their cost
// beside the scan's time is far below what the two timings above can tell
// apart on a shared machine.
void BM_progressCall(benchmark::State& state)
{
    WindowLikeProgress window;
    const Progress progress = window.Operation();
    long double x = 0.2L;
    for (auto _ : state) {
        progress(CoveredShare(0.2L, 12.0L, x));
        x += 0.004096L;
        if (x > 12)
            x = 0.2L;
    }
    benchmark::DoNotOptimize(window.shown);
}
BENCHMARK(BM_progressCall)->ComputeStatistics("min", Min);

// What a run pays for its own floating-point setting: one entry and exit of
// the guard that every computing entry of the core makes (a press makes a
// handful), from a caller with a flag pending (the slower way out) and
// without. Beside BM_scan/defaults (milliseconds) it is nothing.
void BM_coreSetting(benchmark::State& state, bool flagPending)
{
    SetFloatingPointEnvironment();
    for (auto _ : state) {
        if (flagPending) {
            volatile long double third = 1.0L / 3;  // inexact
            benchmark::DoNotOptimize(third);
        } else {
            ClearFloatingPointFlags();
        }
        const TCoreFloatingPoint setting;
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_coreSetting, clean, false)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_coreSetting, flag_pending, true)->ComputeStatistics("min", Min);

// The count of a run's work before it starts: the start texts, and a scan of
// 118 million centres with a table of a million points.
void BM_countRunWork(benchmark::State& state, long double h, long double tableStep)
{
    SetFloatingPointEnvironment();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountRunWork(0.2L, 12.0L, h, tableStep));
}
BENCHMARK_CAPTURE(BM_countRunWork, start_texts, 0.001L, 0.1L)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_countRunWork, h_1e_7, 1e-7L, 0.0000118L)->ComputeStatistics("min", Min);

// The walks on N threads (the argument; 0: as many as the machine gives)
// against one: the scan at h = 1e-6 on the default interval and a table of
// 1,000,001 points. Compare the _min figures of 1 and 0; the times are wall
// clock times, so run them on a machine at rest.
WalkSettings WithThreads(long threads, double parallelFrom)
{
    RestoreDefaultWalkSettings();
    WalkSettings settings = CurrentWalkSettings();
    if (threads > 0)
        settings.threads = static_cast<int>(threads);
    settings.parallelFrom = parallelFrom;
    settings.passQuiet = false;
    SetWalkSettings(settings);
    return settings;
}

void BM_scanOnThreads(benchmark::State& state)
{
    const WalkSettings settings = WithThreads(state.range(0), CurrentWalkSettings().parallelFrom);
    Scan(state, 0.2L, 12.0L, 0.000001L, 0.00001L, {});
    state.counters["threads"] = settings.threads;
    RestoreDefaultWalkSettings();
}
BENCHMARK(BM_scanOnThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Min);

// A table of 1,000,001 points on the default interval, into xs and ys.
void TableOfAMillion(std::vector<double>& xs, std::vector<double>& ys)
{
    const long double step = 11.8L / 1000000;
    xs.clear();
    ys.clear();
    TabulateFunction(
        0.2L, 12.0L, [step] { return step; },
        [&](double x, double y, const std::string&, TColor) {
            xs.push_back(x);
            ys.push_back(y);
        });
    benchmark::DoNotOptimize(xs.data());
}

void BM_tableOnThreads(benchmark::State& state)
{
    const WalkSettings settings = WithThreads(state.range(0), CurrentWalkSettings().parallelFrom);
    SetFloatingPointEnvironment();
    std::vector<double> xs, ys;
    for (auto _ : state)
        TableOfAMillion(xs, ys);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(xs.size()));
    state.counters["points"] = static_cast<double>(xs.size());
    state.counters["threads"] = settings.threads;
    RestoreDefaultWalkSettings();
}
BENCHMARK(BM_tableOnThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Min);

// f at 1,000,000 arguments split evenly among threads that share nothing
// and hand nothing over: what the machine itself gives for this work (its
// cores' shared caches, clock and neighbours), the ceiling of the walks.
void IndependentF(int threads)
{
    constexpr long kArguments = 1000000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, threads] {
            const TCoreFloatingPoint setting;
            long double sum = 0;
            for (long k = kArguments * t / threads; k < kArguments * (t + 1) / threads; ++k)
                sum += f(0.2L + 11.8L * static_cast<long double>(k) / kArguments);
            benchmark::DoNotOptimize(sum);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

// The speed-up of all threads over one, for the scan at h = 1e-6 (argument
// 0), the table of a million points (1), independent f (2) and a scan of
// many minima, [-100000, -1] at h = 1 (15,915 golden-section searches), with
// eps = 0 (3) and eps = 0.00001 (4): each
// iteration times the walk on one thread and on all, back to back and in
// turns, so that a machine whose speed drifts (a shared one) drifts for
// both; the counter is the median of the ratios.
void BM_speedUp(benchmark::State& state)
{
    RestoreDefaultWalkSettings();
    const WalkSettings defaults = CurrentWalkSettings();
    const int threads = defaults.threads;
    SetFloatingPointEnvironment();
    std::vector<double> xs, ys;
    const auto walk = [&](int walkThreads) {
        WithThreads(walkThreads, defaults.parallelFrom);
        const auto start = std::chrono::steady_clock::now();
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(FindMinima(0.2L, 12.0L, 0.000001L, 0.00001L, [](const std::string&) {}));
            break;
        case 1:
            TableOfAMillion(xs, ys);
            break;
        case 3:
        case 4:
            benchmark::DoNotOptimize(FindMinima(-100000.0L, -1.0L, 1.0L, state.range(0) == 3 ? 0.0L : 0.00001L,
                                                [](const std::string&) {}));
            break;
        default:
            IndependentF(walkThreads);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool oneFirst = ratios.size() % 2 == 0;
        const double first = walk(oneFirst ? 1 : threads);
        const double second = walk(oneFirst ? threads : 1);
        const double one = oneFirst ? first : second;
        const double all = oneFirst ? second : first;
        state.SetIterationTime(all);
        ratios.push_back(one / all);
    }
    RestoreDefaultWalkSettings();
    std::sort(ratios.begin(), ratios.end());
    state.counters["speed_up"] = ratios[ratios.size() / 2];
    state.counters["threads"] = threads;
}
BENCHMARK(BM_speedUp)->Arg(0)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_speedUp)->Arg(1)->Arg(2)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_speedUp)->Arg(3)->Arg(4)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Short scans of about N centres on one thread (first argument 1) and on
// all (0), every walk on the threads however short: where the two times
// cross is the size below which a walk stays on the calling thread.
void BM_scanLength(benchmark::State& state)
{
    const WalkSettings settings = WithThreads(state.range(0), 0);
    const long double h = 0.000001L;
    Scan(state, 0.2L, 0.2L + h * static_cast<long double>(state.range(1)), h, 0.00001L, {});
    state.counters["threads"] = settings.threads;
    RestoreDefaultWalkSettings();
}
BENCHMARK(BM_scanLength)
    ->ArgsProduct({{1, 0}, {2500, 5000, 10000, 20000, 40000, 80000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Min);

// From the progress operation's throw to the scan's end with the error: the
// walk threads must stop within some 50 ms. The stop comes at the tenth
// call, some 40000 centres in.
void BM_cancelOnThreads(benchmark::State& state)
{
    WithThreads(state.range(0), 0);
    SetFloatingPointEnvironment();
    double worst = 0;
    for (auto _ : state) {
        int calls = 0;
        std::chrono::steady_clock::time_point thrown;
        try {
            FindMinima(
                0.2L, 12.0L, 0.000001L, 0.00001L, [](const std::string&) {},
                [&](double) {
                    if (++calls == 10) {
                        thrown = std::chrono::steady_clock::now();
                        throw EAbort();
                    }
                });
        } catch (const EAbort&) {
            const std::chrono::duration<double> stopping = std::chrono::steady_clock::now() - thrown;
            worst = std::max(worst, stopping.count());
        }
    }
    state.counters["worst_stop_ms"] = worst * 1e3;
    RestoreDefaultWalkSettings();
}
BENCHMARK(BM_cancelOnThreads)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

// The scan passing quiet stretches (Arg 1) beside the walk of every centre
// (Arg 0), both on the calling thread, in one run: compare their times as a
// ratio, since the machine is shared. tested_centres: the centres the
// passing scan tests itself (CentresTestedWhenPassing). A scan that fails
// (the overflow edge) counts as done at its error. The walk of every centre
// at h = 1e-10 would take hours: only the passing scan runs there.
void BM_quietScan(benchmark::State& state, long double a, long double b, long double h, long double eps)
{
    SetFloatingPointEnvironment();
    RestoreDefaultWalkSettings();
    WalkSettings settings = CurrentWalkSettings();
    settings.threads = 1;
    settings.passQuiet = state.range(0) != 0;
    SetWalkSettings(settings);
    const long centres = Centres(a, b, h);
    int lines = 0;
    for (auto _ : state) {
        try {
            lines += FindMinima(a, b, h, eps, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); });
        } catch (const Exception&) {
            ++lines;
        }
    }
    benchmark::DoNotOptimize(lines);
    RestoreDefaultWalkSettings();
    state.counters["centres"] = static_cast<double>(centres);
    state.counters["tested_centres"] = settings.passQuiet ? CentresTestedWhenPassing(a, b, h) : centres;
}
BENCHMARK_CAPTURE(BM_quietScan, h_1e_6, 0.2L, 12.0L, 1e-6L, 1e-5L)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_quietScan, h_1e_7, 0.2L, 12.0L, 1e-7L, 1e-5L)->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_quietScan, minus_1000_h_1e_4, -1000.0L, -0.001L, 1e-4L, 1e-5L)->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_quietScan, overflow_edge_h_0_01, 11000.0L, 11400.0L, 0.01L, 1e-5L)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(BM_quietScan, minus_1e5_h_1e_3, -1e5L, -1.0L, 1e-3L, 1e-5L)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_quietScan, h_1e_10, 0.2L, 12.0L, 1e-10L, 1e-5L)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

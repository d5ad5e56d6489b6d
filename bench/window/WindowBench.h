#pragma once
// What the window benchmarks share: a press against the core's time for the
// same work, processor clocks, and the watch of the event queue during a
// press.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QMessageBox>
#include <QElapsedTimer>

#include "Button.h"
#include "DecimalSeparator.h"
#include "Chart.h"
#include "Edit.h"
#include "FindMinima.h"
#include "TabulateFunction.h"
#include "Unit1.h"

inline double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A clock's processor time (Google Benchmark's own is the calling thread's).
inline qint64 CpuNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline qint64 ThreadCpuNs() { return CpuNs(CLOCK_THREAD_CPUTIME_ID); }
// Every thread's: the core's threads, and the list's.
inline qint64 ProcessCpuNs() { return CpuNs(CLOCK_PROCESS_CPUTIME_ID); }

// One press; the window draws nothing until the loop runs again, so this is
// the handler's own time, as the user waits for it.
inline void Press(benchmark::State& state, const char* tableStep, const char* searchStep = "0,001")
{
    SetDecimalSeparator(',');
    TForm1 form;
    form.Edit5->setText(QString::fromUtf8(tableStep));
    form.Edit3->setText(QString::fromUtf8(searchStep));
    for (auto _ : state) {
        form.Button1Click(form.Button1);
        benchmark::DoNotOptimize(form.Series1->dataCount());
    }
    state.counters["points"] = form.Series1->dataCount();
    state.counters["lines"] = form.Memo1->document()->blockCount();
}

inline void Core(benchmark::State& state, long double tableStep, long double h = 0.001L, long double a = 0.2L,
          long double b = 12.0L)
{
    SetDecimalSeparator(',');
    std::vector<double> xs, ys;
    std::vector<std::string> lines;
    const qint64 processStart = ProcessCpuNs();
    for (auto _ : state) {
        xs.clear();
        ys.clear();
        lines.clear();
        TabulateFunction(
            a, b, [&] { return tableStep; },
            [&](double x, double y, const std::string&, TColor) {
                xs.push_back(x);
                ys.push_back(y);
            });
        FindMinima(a, b, h, 0.00001L, [&](const std::string& line) { lines.push_back(line); });
        benchmark::DoNotOptimize(xs.data());
    }
    state.counters["points"] = double(xs.size());
    state.counters["lines"] = double(lines.size());
    state.counters["process_cpu_ms"] =
        static_cast<double>(ProcessCpuNs() - processStart) / 1e6 / static_cast<double>(state.iterations());
}

// Watches a press while it runs, through the application's event queue (one
// posted event handled a pass): the longest time between two passes once the
// progress dialog shows; where asked, a click on its Cancel button once the
// chart has marked half the minima, and the time from the click until the
// dialog hides; the message that follows a cancel is closed.

// The stretches between passes through the event queue, in time and in the
// window thread's own processor time (what they are on an idle machine,
// where a busy one stretches them in time); counted from the first pass.
class Stretches {
public:
    qint64 longestNs = 0;
    qint64 longestCpuNs = 0;
    // The passes, and those that came more than 100 ms after the one before.
    qint64 passes = 0;
    qint64 over100Ms = 0;
    qint64 over100MsCpu = 0;

    void pass()
    {
        if (!clock_.isValid())
            clock_.start();
        const qint64 gapNs = clock_.nsecsElapsed() - lastNs_;
        longestNs = std::max(longestNs, gapNs);
        ++passes;
        over100Ms += gapNs > 100'000'000;
        lastNs_ = clock_.nsecsElapsed();
        const qint64 cpuNs = ThreadCpuNs();
        if (lastCpuNs_ >= 0) {
            longestCpuNs = std::max(longestCpuNs, cpuNs - lastCpuNs_);
            over100MsCpu += cpuNs - lastCpuNs_ > 100'000'000;
        }
        lastCpuNs_ = cpuNs;
    }

private:
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 lastCpuNs_ = -1;
};

class PressWatch : public QObject {
public:
    PressWatch(const TForm1& form, int cancelAtMinima) : form_(form), cancelAtMinima_(cancelAtMinima)
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    ~PressWatch() override { stopped_ = true; }
    // Once the progress dialog shows.
    Stretches stretches;
    qint64 cancelNs = -1;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (stopped_)
            return true;
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            stretches.pass();
            if (cancelAtMinima_ > 0 && !cancelled_.isValid() && form_.Chart1->minima().size() >= cancelAtMinima_) {
                cancelled_.start();
                dialog->findChild<QPushButton*>()->click();
            }
        } else if (cancelled_.isValid() && cancelNs < 0) {
            cancelNs = cancelled_.nsecsElapsed();
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    const TForm1& form_;
    const int cancelAtMinima_;
    QElapsedTimer cancelled_;
    bool stopped_ = false;
};

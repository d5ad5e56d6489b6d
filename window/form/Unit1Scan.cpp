// The scan of the find-minimum command, on its way into the window: the
// core's lines go to the list in batches, each minimum to the chart's marks
// and the run's results, the walk's progress to the dialog; however the scan
// ends, the list gets every line, the view the marks, and the check and the
// traces the run's results.
#include "Unit1.h"

#include <cmath>
#include <string>
#include <utility>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include "AccessibleCalm.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "FindMinima.h"
#include "ResultList.h"
#include "RunProgress.h"
#include "RunResults.h"
#include "SearchTraces.h"
#include "TablePoints.h"
#include "TruthOverlay.h"
#include "WorkEstimate.h"

// What a scan hands over, and the order it is handed over in. The lines of
// a batch are gathered as the core writes them and converted once, when
// handed over: one text a batch, not one a line; kept here, the batch keeps
// its room from batch to batch.
class TForm1::TScanDelivery {
public:
    TScanDelivery(TForm1& form, const TRunFields& fields, const Progress& progress)
        : form_(form), fields_(fields), progress_(progress)
    {
        sinceReport_.start();
    }

    // The core's sinks.
    void line(const std::string& line)
    {
        if (!pending_.empty())
            pending_ += '\n';
        pending_ += line;
    }
    void walked(double share)
    {
        walkedShare_ = share;
        report(share);
    }
    void minimum(const FoundMinimum& found)
    {
        // Where minima come thick, the window's work for them alone could
        // keep it from its events between two reports of the walk: it
        // reports too, before the mark, so that a cancel leaves no mark
        // without its line. Between reports a screen reader's questions are
        // answered here too: where minima come thick, the walk reports
        // seldom.
        if (sinceReport_.elapsed() >= kProgressUpdateMilliseconds)
            report(CoveredShare(fields_.a, fields_.b, found.xmin));
        else
            AnswerAccessibilityQuestions();
        form_.Chart1->addMinimum(++number_, found.xmin);
        form_.Results->add(found);
    }

    // The scan's first report, before its first minimum: the dialog takes it
    // at once.
    void begin() { report(0); }

    // However the scan ended (all of [a; b] walked, or not): every line into
    // the list, the marks into the view, and the run to be checked.
    void end(bool walkedAll)
    {
        const auto check = qScopeGuard([&] { startCheck(walkedAll); });
        showLines(walkedAll ? 1 : walkedShare_);
    }

private:
    // The batch so far to the list: before every report of progress, where
    // the window may draw it, and at the end.
    void handOver()
    {
        if (!pending_.empty())
            form_.ResultList->addLines(std::exchange(pending_, {}));
    }

    void report(double share)
    {
        handOver();
        if (progress_)
            progress_(share);
        sinceReport_.restart();
    }

    // Lines still on their way into the list are waited for with the window
    // at its events; the scan is over by then, so a cancel stops nothing
    // more and its dialog asks no more than the screen reader's questions.
    void showLines(double share)
    {
        handOver();
        form_.ResultList->finishLines(kProgressUpdateMilliseconds, [&] {
            try {
                if (progress_)
                    progress_(share);
            } catch (...) {
                AnswerAccessibilityQuestions();
            }
        });
        form_.Chart1->showRun();
    }

    // The check of the run's minima against f's true ones, over the part
    // walked; the traces share the same minima.
    void startCheck(bool walkedAll)
    {
        // Between a and b without forming b - a, which may overflow.
        const long double walkedTo =
            walkedAll ? fields_.b : fields_.a * (1 - walkedShare_) + fields_.b * walkedShare_;
        const std::shared_ptr<const TRunToCheck> run = form_.Results->finish(walkedTo, walkedAll);
        try {
            form_.SearchTraces->setMinima(std::shared_ptr<const std::vector<FoundMinimum>>(run, &run->minima));
            form_.Truth->start(run);
        } catch (...) {
            // No memory or no thread to be had: the run stands as it is,
            // unchecked.
        }
    }

    TForm1& form_;
    const TRunFields& fields_;
    const Progress& progress_;
    std::string pending_;
    QElapsedTimer sinceReport_;
    double walkedShare_ = 0;
    int number_ = 0;
};

void TForm1::startScan(const TRunFields& fields, std::uint64_t centres)
{
    // The traces belong to the list's minima: a new list, new traces.
    SearchTraces->startRun(
        {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fields.tableStep, fields.eps});
    // A saved picture of the chart says what it is of.
    Chart1->setImageCaption(QStringLiteral("f(x) = e^x/x^3 − 30·cos x;  a = %1;  b = %2;  h = %3;  eps = %4;  "
                                           "шаг таблицы = %5")
                                .arg(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fields.tableStep));
    Results->startRun(fields.a, fields.b, fields.h, DecimalSeparator());
    const double expected = ExpectedMinima(fields.a, fields.b, fields.h, centres);
    ResultList->startLines(expected);
    // Room for the minima expected (at most the list's bound, and a few
    // more than the run gives): with millions of them, growing step by step
    // would stop the window to move all it has each time.
    const auto room = static_cast<qsizetype>(std::fmin(expected, static_cast<double>(kMaxListedMinima) + 4));
    Chart1->reserveMinima(room);
    Results->reserve(static_cast<std::size_t>(room));
}

void TForm1::scan(const TRunFields& fields, std::uint64_t centres, const Progress& progress)
{
    startScan(fields, centres);
    TScanDelivery delivery(*this, fields, progress);
    try {
        delivery.begin();
        FindMinima(
            fields.a, fields.b, fields.h, fields.eps, [&](const std::string& line) { delivery.line(line); },
            [&](double share) { delivery.walked(share); },
            [&](const FoundMinimum& found) { delivery.minimum(found); });
    } catch (...) {
        // Waiting for the lines handles events: not while the error is on
        // its way out, but here, before it goes on.
        delivery.end(false);
        throw;
    }
    delivery.end(true);
}

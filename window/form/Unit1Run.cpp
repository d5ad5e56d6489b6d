// The find-minimum command of the window: its checks of the fields, its
// runs (at once, or long with their progress dialog) and its report of a
// cancel; and what the window does while a long run goes on.
#include "TablePoints.h"
#include "Unit1.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include "Application.h"
#include "BlockedClose.h"
#include "Chart.h"
#include "AccessibleCalm.h"
#include "ChartAccessible.h"
#include "CheckSummary.h"
#include "DecimalSeparator.h"
#include "Disposal.h"
#include "Edit.h"
#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "LinesAway.h"
#include "MessageBoxes.h"
#include "RunSpoken.h"
#include "ReportNumber.h"
#include "RunCommand.h"
#include "RunProgress.h"
#include "SearchTraces.h"
#include "TabulateFunction.h"
#include "TruthOverlay.h"
#include "WorkCount.h"
#include "WorkEstimate.h"

namespace {

const QString kCancelledMessage = QStringLiteral("Поиск минимумов остановлен.");
const QString kScanStoppedLine = QStringLiteral("Поиск остановлен при x = %1");
const QString kTableStoppedLine = QStringLiteral("Построение графика остановлено при x = %1, поиск не начат");

// From this many minima expected, the list's lines are put in away from the
// window's thread. Below it, Qt's few microseconds a line take the window's
// thread less than a tenth of a second in all.
constexpr double kLinesAwayFromMinima = 20000;

// From this many points, the chart's taking in the table's line is a stretch
// of its own, tens of milliseconds, for the window's events.
constexpr qsizetype kPointsTakenInSlowly = 100000;

std::string ToStd(const QString& text)
{
    return text.toStdString();
}

long double ToNumber(const QString& text)
{
    return RunNumber(ToStd(text), DecimalSeparator());
}

// The table step that the text gives, or nothing when it does not convert.
std::optional<long double> TableStep(const QString& text)
{
    try {
        return ToNumber(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The list's last line after a cancel: where the walk stood, in words that
// no report line uses. In the table the list still holds the previous
// run's lines, which the line marks as such.
QString StoppedLine(long double a, long double b, const TRunProgress& progress)
{
    // Between a and b without forming b - a, which may overflow.
    const long double share = progress.WalkShare();
    const long double x = a * (1 - share) + b * share;
    const QString where = QString::fromStdString(FormatReportNumber(x, DecimalSeparator()));
    if (progress.Scanning())
        return kScanStoppedLine.arg(where);
    return kTableStoppedLine.arg(where);
}

// The progress dialog's title, what runs: "Поиск минимумов на [0,2; 12]",
// the interval written as the check's summary writes it.
QString ProgressTitle(long double a, long double b)
{
    return QStringLiteral("Поиск минимумов на [%1; %2]")
        .arg(QString::fromStdString(ShortNumber(a, DecimalSeparator())),
             QString::fromStdString(ShortNumber(b, DecimalSeparator())));
}

}  // namespace

// Marks a long run of the find-minimum command on the window for as long as
// it lives: from before the progress dialog shows, since from then on events
// come in, until the dialog has gone. Meanwhile a request to close the
// window stops the run and closes the window after it (the watch hears the
// requests that the dialog keeps from the window), and the run goes on
// converting the table step with the decimal separator it started with; a
// change of the system's settings is read once it has ended.
class TForm1::TLongRun {
public:
    explicit TLongRun(TForm1& form) : form_(form), closeWatch_(&form, [&form] { form.close(); })
    {
        form_.longRun_ = this;
    }
    ~TLongRun()
    {
        form_.longRun_ = nullptr;
        if (localeChanged_)
            ReadDecimalSeparator();
    }
    TLongRun(const TLongRun&) = delete;
    TLongRun& operator=(const TLongRun&) = delete;

    void LocaleChanged() { localeChanged_ = true; }

private:
    TForm1& form_;
    TBlockedCloseWatch closeWatch_;
    bool localeChanged_ = false;
};

void TForm1::Button1Click(QObject*)
{
    // Whatever setting the thread was left with, the run computes in the
    // core's, and the caller gets its own back.
    const TCoreFloatingPoint setting;
    const std::optional<TRunFields> fields = readFields();
    if (!fields)
        return;
    const std::optional<RunCount> work = countWork(*fields);
    if (!work)
        return;
    const std::optional<QString> stoppedLine = run(*fields, *work);
    if (closeAfterRun_) {
        // The user closed the window during the run: it stopped, and the
        // window closes as the close button after a run closes it.
        closeAfterRun_ = false;
        close();
        return;
    }
    if (stoppedLine)
        reportCancel(*stoppedLine);
}

std::optional<TForm1::TRunFields> TForm1::readFields() const
{
    const QString text1 = Edit1->text();
    const QString text2 = Edit2->text();
    const QString text3 = Edit3->text();
    const QString text4 = Edit4->text();
    const QString text5 = Edit5->text();
    // The checks and their messages are the command's own (RunCommand.h),
    // shared with the batch program.
    const TRunRead read =
        ReadRunTexts({ToStd(text1), ToStd(text2), ToStd(text3), ToStd(text4), ToStd(text5)}, DecimalSeparator());
    if (!read.numbers) {
        ShowMessage(QString::fromStdString(read.refusal));
        return std::nullopt;
    }
    TRunFields fields;
    fields.a = read.numbers->a;
    fields.b = read.numbers->b;
    fields.h = read.numbers->h;
    fields.eps = read.numbers->eps;
    fields.tableStep = text5;
    return fields;
}

std::optional<RunCount> TForm1::countWork(const TRunFields& fields) const
{
    // The table step is converted here for the count only: the table reads
    // the text of Edit5 anew at every step. A table step that does not
    // convert ends the table after one point.
    const RunCount work = CountRunWork(fields.a, fields.b, fields.h, TableStep(fields.tableStep));
    const double minima = ExpectedMinima(fields.a, fields.b, fields.h, work.scan.count);
    if (const std::string refusal = StepRefusal(work, minima); !refusal.empty()) {
        ShowMessage(QString::fromStdString(refusal));
        return std::nullopt;
    }
    return work;
}

std::optional<QString> TForm1::run(const TRunFields& fields, const RunCount& work)
{
    // However the run ends, what the chart now shows is told, and what the
    // run found is said.
    std::optional<QString> stoppedLine;
    const auto announce = qScopeGuard([&] {
        Chart1->setRunStopped(stoppedLine.has_value());
        AnnounceChartChange(*Chart1);
        RunSpoken->runEnded();
    });
    WorkEstimate estimate = EstimateRunWork({fields.a, fields.b, fields.h, fields.eps}, work);
    // The window's own part: each minimum's mark and line.
    estimate.scanSeconds += MinimaSeconds(fields.a, fields.b, fields.h, work.scan.count, SecondsPerEvaluation());
    // A run expected to be short shows no dialog unless it proves longer
    // than expected: then the dialog opens late, never not at all.
    stoppedLine = runLong(fields, work, estimate.TableShare(), estimate.Seconds() > kProgressAfterSeconds);
    return stoppedLine;
}

std::optional<QString> TForm1::runLong(const TRunFields& fields, const RunCount& work, double tableShare,
                                       bool showAtOnce)
{
    const TLongRun longRun(*this);
    // The list's batches of lines are not read aloud one by one.
    const TAccessibleCalm calm({Memo1});
    std::optional<TRunProgress> dialog;
    bool scanning = false;
    Progress toDialog;
    const auto open = [&] {
        dialog.emplace(this, tableShare, ProgressTitle(fields.a, fields.b));
        toDialog = scanning ? dialog->ScanProgress() : dialog->TableProgress();
    };
    if (showAtOnce)
        open();
    QElapsedTimer sinceStart;
    sinceStart.start();
    const Progress progress = [&](double share) {
        if (closeAfterRun_)
            throw EAbort();
        if (!dialog) {
            if (sinceStart.elapsed() < kProgressAfterSeconds * 1000)
                return;
            open();
        }
        toDialog(share);
        // A close handled with the dialog's events stops the run here.
        if (closeAfterRun_)
            throw EAbort();
    };
    std::optional<QString> stoppedLine;
    std::exception_ptr failure;
    try {
        tabulate(fields.a, fields.b, work.table.count, progress);
        scanning = true;
        if (dialog)
            toDialog = dialog->ScanProgress();
        scan(fields, work.scan.count, progress);
    } catch (const EAbort&) {
        // Only the dialog, or a close of the window, cancels. The chart and
        // the list keep what they hold, as after an error.
        if (dialog)
            stoppedLine = StoppedLine(fields.a, fields.b, *dialog);
    } catch (...) {
        // A run the user has closed the window on reports nothing more.
        if (!closeAfterRun_)
            failure = std::current_exception();
    }
    // Closing the dialog lets the application handle events, which must not
    // happen while an exception is on its way out: the dialog closes first,
    // and then the error goes on.
    dialog.reset();
    if (failure)
        std::rethrow_exception(failure);
    return stoppedLine;
}

void TForm1::reportCancel(const QString& stoppedLine)
{
    // Said in the list itself, so that a partial list never looks complete
    // once the message is gone.
    Memo1->appendPlainText(stoppedLine);
    ShowMessage(kCancelledMessage);
}

void TForm1::tabulate(long double a, long double b, std::uint64_t tablePoints, const Progress& progress)
{
    Chart1->clearSeries();
    Truth->clear();
    Chart1->setInterval(a, b);
    // The points are collected and handed to the series at once, however the
    // table ends, so that after a failure the series holds exactly the points
    // made before it. They are collected in the series' own container: a
    // million of them then change hands at no cost, where building it at the
    // end would keep the window from its events. The view then shows the
    // line, or the interval when the table made no point.
    auto points = QSharedPointer<QCPGraphDataContainer>::create();
    const auto handOver = qScopeGuard([&] {
        Series1->setData(points);
        Chart1->showRun();
    });
    // The step source reads the current text of Edit5 at every advance. Its
    // conversion depends on nothing else while the command runs (a long run
    // reads a new decimal separator only after it), so a text that has not
    // changed gives the value converted last time.
    std::optional<QString> convertedText;
    long double step = 0;
    const auto stepSource = [&] {
        const QString text = Edit5->text();
        if (!convertedText || text != *convertedText) {
            step = ToNumber(text);
            convertedText = text;
        }
        return step;
    };
    TabulateFunction(
        a, b, stepSource,
        // Every point lies right of the one before: each goes at the end.
        [&](double x, double y, const std::string&, TColor) { points->add(QCPGraphData(x, y)); },
        progress, tablePoints);
    // The end of a large table is reported: the window handles its events
    // before the chart takes in the line, which takes it some 50 ms for a
    // million points.
    if (progress && points->size() >= kPointsTakenInSlowly)
        progress(1);
}

void TForm1::scan(const TRunFields& fields, std::uint64_t centres, const Progress& progress)
{
    // The traces belong to the list's minima: a new list, new traces.
    SearchTraces->startRun(
        {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fields.tableStep, fields.eps});
    // A saved picture of the chart says what it is of.
    Chart1->setImageCaption(QStringLiteral("f(x) = e^x/x^3 − 30·cos x;  a = %1;  b = %2;  h = %3;  eps = %4;  "
                                           "шаг таблицы = %5")
                                .arg(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), fields.tableStep));
    // The lines of a run of millions of minima are freed away from the
    // window's thread.
    ClearAway(*Memo1);
    // The lines go to the list in batches, one insertion each: before every
    // report of progress, where the window may draw them, and at the end,
    // however the scan ends. The view then takes in the marks of the minima,
    // and they go to be checked against f's true ones over the part walked.
    // The batch gathers the lines as the core writes them and is converted
    // at once when handed over: one text a batch, not one a line. Put in
    // here, it keeps its room from batch to batch.
    const double expected = ExpectedMinima(fields.a, fields.b, fields.h, centres);
    // The lines of very many minima go into the list away from the window's
    // thread; it shows the last of each batch meanwhile.
    std::optional<TLinesAway> away;
    if (expected >= kLinesAwayFromMinima)
        away.emplace(*Memo1);
    std::string pending;
    const auto handOver = [&] {
        if (pending.empty())
            return;
        if (away) {
            away->add(std::exchange(pending, {}));
            return;
        }
        // The program's lines are no edit of the user's to undo: kept out
        // of the list's undo history, they take no memory there.
        Memo1->setUndoRedoEnabled(false);
        Memo1->appendPlainText(QString::fromStdString(pending));
        Memo1->setUndoRedoEnabled(true);
        pending.clear();
    };
    TRunToCheck check{fields.a, fields.b, fields.a, false, fields.h, {}};
    // Room for the minima expected (at most the list's bound, and a few
    // more than the run gives): with millions of them, growing step by step
    // would stop the window to move all it has each time.
    {
        const auto room = static_cast<qsizetype>(std::fmin(expected, static_cast<double>(kMaxListedMinima) + 4));
        Chart1->reserveMinima(room);
        check.minima.reserve(static_cast<std::size_t>(room));
    }
    double walkedShare = 0;
    const auto startCheck = qScopeGuard([&] {
        if (!check.walkedAll)
            check.walkedTo = fields.a * (1 - walkedShare) + fields.b * walkedShare;
        try {
            // The traces and the check share the run's minima.
            const auto run = std::make_shared<const TRunToCheck>(std::move(check));
            SearchTraces->setMinima(std::shared_ptr<const std::vector<FoundMinimum>>(run, &run->minima));
            Truth->start(run);
        } catch (...) {
            // No memory or no thread to be had: the run stands as it is,
            // unchecked.
        }
    });
    // However the scan ends, the list gets every line and the view the
    // marks. Lines still on their way into the list are waited for with the
    // window at its events; the scan is over by then, so a cancel stops
    // nothing more and its dialog asks no more than the screen reader's
    // questions.
    const auto showLines = [&](double share) {
        handOver();
        if (away) {
            while (!away->waitCaughtUp(kProgressUpdateMilliseconds)) {
                try {
                    if (progress)
                        progress(share);
                } catch (...) {
                    AnswerAccessibilityQuestions();
                }
            }
            away->handOver();
        }
        Chart1->showRun();
    };
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto report = [&](double share) {
        handOver();
        if (progress)
            progress(share);
        sinceReport.restart();
    };
    try {
        // The scan's first report, before its first minimum: the dialog
        // takes it at once.
        report(0);
        FindMinima(
            fields.a, fields.b, fields.h, fields.eps,
            [&](const std::string& line) {
                if (!pending.empty())
                    pending += '\n';
                pending += line;
            },
            [&](double share) {
                walkedShare = share;
                report(share);
            },
            [&, number = 0](const FoundMinimum& found) mutable {
                // Where minima come thick, the window's work for them alone
                // could keep it from its events between two reports of the
                // walk: it reports too, before the mark, so that a cancel
                // leaves no mark without its line.
                // Between reports a screen reader's questions are answered
                // here too: where minima come thick, the walk reports seldom.
                if (sinceReport.elapsed() >= kProgressUpdateMilliseconds)
                    report(CoveredShare(fields.a, fields.b, found.xmin));
                else
                    AnswerAccessibilityQuestions();
                Chart1->addMinimum(++number, found.xmin);
                check.minima.push_back(found);
            });
    } catch (...) {
        // Waiting for the lines handles events: not while the error is on
        // its way out, but here, before it goes on.
        showLines(walkedShare);
        throw;
    }
    check.walkedTo = fields.b;
    check.walkedAll = true;
    showLines(1);
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        if (longRun_ != nullptr)
            longRun_->LocaleChanged();
        else
            ReadDecimalSeparator();
    }
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While a long run shows its progress, the command still works on the
    // window's controls: the run stops at its next report of progress, and
    // the command closes the window once it has unwound.
    if (longRun_ != nullptr) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

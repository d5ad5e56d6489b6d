// The find-minimum command of the window: its checks of the fields, its
// runs (at once, or long with their progress dialog) and its report of a
// cancel; and what the window does while a long run goes on.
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
#include "Edit.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "MessageBoxes.h"
#include "RunSpoken.h"
#include "RunCommand.h"
#include "ResultList.h"
#include "RunProgress.h"
#include "StopLines.h"
#include "TabulateFunction.h"
#include "TruthOverlay.h"
#include "WorkCount.h"
#include "WorkEstimate.h"

namespace {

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
    return QString::fromStdString(progress.Scanning() ? ScanStoppedLine(x, DecimalSeparator())
                                                      : TableStoppedLine(x, DecimalSeparator()));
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

    const TLongRun longRun(*this);
    // The list's batches of lines are not read aloud one by one.
    const TAccessibleCalm calm({Memo1});
    // A run expected to be short shows no dialog unless it proves longer
    // than expected: then the dialog opens late, never not at all.
    std::optional<TRunProgress> dialog;
    bool scanning = false;
    Progress toDialog;
    const auto open = [&] {
        dialog.emplace(this, estimate.TableShare(), ProgressTitle(fields.a, fields.b));
        toDialog = scanning ? dialog->ScanProgress() : dialog->TableProgress();
    };
    if (estimate.Seconds() > kProgressAfterSeconds)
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
    ResultList->addLine(stoppedLine);
    ShowMessage(QString::fromStdString(kRunStoppedMessage));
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

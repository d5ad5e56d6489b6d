#include "RunProgress.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QProgressBar>
#include <QProgressDialog>

#include "AccessibleCalm.h"
#include "Errors.h"
#include "ViewScale.h"

namespace {
const QString kTableLabel = QStringLiteral("Построение графика функции…");
const QString kScanLabel = QStringLiteral("Поиск минимумов…");
const QString kCancelText = QStringLiteral("Отмена");
// Room on each side of the widest line of the dialog.
constexpr int kTextMargin = 48;

// The widest lines the dialog can show, which its width is made for, so
// that it never grows while it is open.
QStringList WidestLines()
{
    return {kTableLabel, kScanLabel, TimeLeftUnknownText(), TimeLeftText(59 * 60 + 58.9),
            TimeLeftText(99 * 3600 + 58 * 60)};
}
}  // namespace

QString TimeLeftUnknownText()
{
    return QStringLiteral("Оставшееся время оценивается…");
}

QString TimeLeftText(double seconds)
{
    if (std::isnan(seconds))
        return TimeLeftUnknownText();
    const QString about = QStringLiteral("Осталось примерно ");
    const double whole = std::round(std::max(seconds, 0.0));
    if (whole < 1)
        return QStringLiteral("Осталось меньше секунды");
    if (whole < 60)
        return about + QStringLiteral("%1 с").arg(whole);
    if (whole < 3600) {
        const int minutes = static_cast<int>(whole) / 60;
        const int rest = static_cast<int>(whole) % 60;
        return about + (rest == 0 ? QStringLiteral("%1 мин").arg(minutes)
                                  : QStringLiteral("%1 мин %2 с").arg(minutes).arg(rest));
    }
    const double wholeMinutes = std::round(whole / 60);
    if (wholeMinutes >= 100 * 60)
        return QStringLiteral("Осталось больше 99 ч");
    const int hours = static_cast<int>(wholeMinutes) / 60;
    const int minutes = static_cast<int>(wholeMinutes) % 60;
    return about + (minutes == 0 ? QStringLiteral("%1 ч").arg(hours)
                                 : QStringLiteral("%1 ч %2 мин").arg(hours).arg(minutes));
}

// QProgressDialog with its own way of showing at once made public (the run
// has already decided that the dialog is needed), and with Escape as a
// cancel however it arrives: QDialog turns an Escape that the dialog's own
// shortcut did not take into reject(), which would only hide the dialog.
class TProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    using QProgressDialog::forceShow;

    void reject() override { cancel(); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QProgressDialog::showEvent(event);
        CentreOnScreen(this);
    }
};

TRunProgress::TRunProgress(QWidget* owner, double tableShare, const QString& title)
    : dialog_(std::make_unique<TProgressDialog>(QString(), kCancelText, 0, 100, owner)),
      tableShare_(std::clamp(tableShare, 0.0, 1.0))
{
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::ApplicationModal);
    // The percent stands in the middle of the bar, where it is read whatever
    // the share done.
    auto* bar = new QProgressBar;
    bar->setAlignment(Qt::AlignCenter);
    bar->setAccessibleName(QStringLiteral("Выполнено"));
    dialog_->setBar(bar);
    dialog_->setRange(0, 100);
    timeLeft_ = TimeLeftUnknownText();
    showLabel();
    // At the window's scale, before its width is measured.
    FollowViewScale(dialog_.get());
    const QFontMetrics metrics(dialog_->font());
    int textWidth = 0;
    for (const QString& line : WidestLines())
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    dialog_->setMinimumWidth(textWidth + 2 * kTextMargin);
    dialog_->resize(dialog_->minimumWidth(), dialog_->sizeHint().height());
    // The dialog stays open at 100% until the run has ended.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    dialog_->forceShow();
    sinceStart_.start();
    // Drawn at once, not only at the first update.
    QCoreApplication::processEvents();
    sinceUpdate_.start();
}

TRunProgress::~TRunProgress()
{
    dialog_->hide();
    dialog_.reset();
    focus_.Restore();
    // The window is active again before the handler goes on, so that a
    // message box after the run finds the focus where it was. Input waits
    // until the handler has returned, as it does during a short run. Never
    // while an exception is on its way out: one thrown in there would end
    // the program.
    if (std::uncaught_exceptions() == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Progress TRunProgress::TableProgress()
{
    return [this](double share) {
        walkShare_ = share;
        // The table's end updates the dialog whenever it comes, as the
        // scan's start does.
        if (share >= 1)
            updateDue_ = true;
        report(tableShare_ * share);
    };
}

Progress TRunProgress::ScanProgress()
{
    scanning_ = true;
    // The window handles its events as the scan begins: the table's end and
    // the scan's start are two stretches without events, not one.
    updateDue_ = true;
    walkShare_ = 0;
    showLabel();
    return [this](double share) {
        walkShare_ = share;
        report(tableShare_ + (1 - tableShare_) * share);
    };
}

void TRunProgress::showLabel()
{
    const QString text = (scanning_ ? kScanLabel : kTableLabel) + QLatin1Char('\n') + timeLeft_;
    if (text != dialog_->labelText())
        dialog_->setLabelText(text);
}

void TRunProgress::report(double done)
{
    if (!updateDue_ && sinceUpdate_.elapsed() < kProgressUpdateMilliseconds) {
        AnswerAccessibilityQuestions();
        return;
    }
    updateDue_ = false;
    sinceUpdate_.restart();
    // A new value would show a cancelled dialog again.
    if (dialog_->wasCanceled())
        throw EAbort();
    // The pace so far gives the time left.
    const double seconds = static_cast<double>(sinceStart_.elapsed()) / 1000;
    if (seconds >= kTimeLeftAfterSeconds && done > 0) {
        timeLeft_ = TimeLeftText(seconds * (1 - done) / done);
        showLabel();
    }
    const int percent = std::clamp(static_cast<int>(done * 100), 0, 100);
    // A modal dialog handles the events itself when its value changes.
    if (percent != dialog_->value())
        dialog_->setValue(percent);
    else
        QCoreApplication::processEvents();
    // A dialog that has gone no longer keeps the window from its input, so
    // the run must not go on without it.
    if (dialog_->wasCanceled() || !dialog_->isVisible())
        throw EAbort();
}

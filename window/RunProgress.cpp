#include "RunProgress.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QProgressDialog>

#include "Application.h"
#include "Errors.h"

namespace {
const QString kTableLabel = QStringLiteral("Построение графика функции…");
const QString kScanLabel = QStringLiteral("Поиск минимумов…");
const QString kCancelText = QStringLiteral("Отмена");
constexpr qint64 kUpdateMilliseconds = 1000 / kProgressUpdatesPerSecond;
}  // namespace

// QProgressDialog with its own way of showing at once made public (the run
// has already decided that the dialog is needed), and with Escape as a
// cancel however it arrives: QDialog turns an Escape that the dialog's own
// shortcut did not take into reject(), which would only hide the dialog.
class TProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    using QProgressDialog::forceShow;

    void reject() override { cancel(); }
};

TRunProgress::TRunProgress(QWidget* owner, double tableShare)
    : dialog_(std::make_unique<TProgressDialog>(kTableLabel, kCancelText, 0, 100, owner)),
      tableShare_(std::clamp(tableShare, 0.0, 1.0))
{
    dialog_->setWindowTitle(ApplicationTitle());
    dialog_->setWindowModality(Qt::ApplicationModal);
    // The dialog stays open at 100% until the run has ended.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    dialog_->forceShow();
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

Progress TRunProgress::Table()
{
    return [this](double share) { report(tableShare_ * share); };
}

Progress TRunProgress::Scan()
{
    dialog_->setLabelText(kScanLabel);
    return [this](double share) { report(tableShare_ + (1 - tableShare_) * share); };
}

void TRunProgress::report(double done)
{
    if (sinceUpdate_.elapsed() < kUpdateMilliseconds)
        return;
    sinceUpdate_.restart();
    // A new value would show a cancelled dialog again.
    if (dialog_->wasCanceled())
        throw EAbort();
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

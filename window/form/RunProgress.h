#pragma once
// The progress of a long run of the find-minimum command: a modal dialog
// with the share done in percent and a button "Отмена"; Escape, or closing
// the dialog, does the same. The command hands the core the progress
// operations below. At most kProgressUpdatesPerSecond times a second they
// show how far the run has got and let the application handle its events,
// so that the window redraws and the dialog takes its input; as under a
// message box the main window takes no input meanwhile, so no handler is
// entered twice. Between those passes they answer the questions of a screen
// reader, if one listens (AnswerAccessibilityQuestions). Once the user has cancelled, the operation throws EAbort.
// The dialog opens in the middle of the screen, as the message boxes do,
// and once the run has gone on for a second it tells the time left.
#include <memory>

#include <QElapsedTimer>
#include <QString>

#include "MessageBoxes.h"
#include "Progress.h"

class TProgressDialog;
class QWidget;

// A run expected to take longer than this shows the dialog.
inline constexpr double kProgressAfterSeconds = 0.5;
inline constexpr int kProgressUpdatesPerSecond = 20;
inline constexpr int kProgressUpdateMilliseconds = 1000 / kProgressUpdatesPerSecond;
// The time left is told once the run has gone on this long: before, the
// pace is not known well enough.
inline constexpr double kTimeLeftAfterSeconds = 1.0;

// The dialog's second line while the time left cannot yet be told.
QString TimeLeftUnknownText();
// The dialog's second line for a run with seconds left: "Осталось примерно
// 12 с", "… 3 мин 5 с", "… 2 ч 10 мин"; "Осталось меньше секунды".
QString TimeLeftText(double seconds);

class TRunProgress {
public:
    // Shows the dialog at 0% over owner's window, with title as its title:
    // what runs, which a screen reader says first. tableShare: the part of
    // the run that the function table takes, within [0, 1]; the scan takes
    // the rest.
    TRunProgress(QWidget* owner, double tableShare, const QString& title);
    // Closes the dialog and gives the focus back to the control that had it.
    ~TRunProgress();
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;

    // The progress operation for the function table.
    Progress TableProgress();
    // The progress operation for the minimum scan, which follows the table:
    // from now on the dialog names the scan.
    Progress ScanProgress();

    // Whether the scan has begun, and the share of the interval that the
    // current walk had covered at its last report: where a cancelled run
    // stopped.
    bool Scanning() const { return scanning_; }
    double WalkShare() const { return walkShare_; }

private:
    void report(double done);
    void showLabel();

    TKeptFocus focus_;
    std::unique_ptr<TProgressDialog> dialog_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceUpdate_;
    // The next report updates the dialog whenever it comes: the table's last
    // and the scan's first.
    bool updateDue_ = false;
    double tableShare_;
    bool scanning_ = false;
    double walkShare_ = 0;
    QString timeLeft_;
};

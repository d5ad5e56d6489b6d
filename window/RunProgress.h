#pragma once
// The progress of a long run of the find-minimum command: a modal dialog
// with the share done in percent and a button "Отмена"; Escape, or closing
// the dialog, does the same. The command hands the core the progress
// operations below. At most kProgressUpdatesPerSecond times a second they
// show how far the run has got and let the application handle its events,
// so that the window redraws and the dialog takes its input; as under a
// message box the main window takes no input meanwhile, so no handler is
// entered twice. Once the user has cancelled, the operation throws EAbort.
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

class TRunProgress {
public:
    // Shows the dialog at 0% over owner's window. tableShare: the part of
    // the run that the function table takes, within [0, 1]; the scan takes
    // the rest.
    TRunProgress(QWidget* owner, double tableShare);
    // Closes the dialog and gives the focus back to the control that had it.
    ~TRunProgress();
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;

    // For the function table.
    Progress Table();
    // For the minimum scan; from now on the dialog names the scan.
    Progress Scan();

private:
    void report(double done);

    TKeptFocus focus_;
    std::unique_ptr<TProgressDialog> dialog_;
    QElapsedTimer sinceUpdate_;
    double tableShare_;
};

#pragma once
// The search traces of a run's minima, one window each, opened from the
// chart's mark, the list's line and its menu.
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "SearchTrace.h"

class QMenu;

// The traces of the minima of the last run, and the open windows.
class TSearchTraces : public QObject {
    Q_OBJECT
public:
    explicit TSearchTraces(QWidget* owner);
    // The open traces close with it.
    ~TSearchTraces() override;

    // A new run: the open traces close and the minima are forgotten.
    void startRun(const TTraceRun& run);
    // The run's minima, numbered 1, 2, 3, … in this order, once its scan has
    // ended: shared with the check of the run, not copied.
    void setMinima(std::shared_ptr<const std::vector<FoundMinimum>> minima);

    // Opens the trace of minimum `number`, or raises it when it is open;
    // nothing for a minimum that the last run did not report.
    TSearchTraceWindow* open(int number);
    TSearchTraceWindow* window(int number) const;
    int openCount() const;

    // Whether the traces show how close xmin came to x*, now and when opened.
    void setAccuracyShown(bool shown);
    // The traces' fonts at the window's scale (1 is their own).
    void setViewScale(double scale);

    // «Ход поиска минимума n…» for a menu opened on minimum `number`'s line
    // (none for 0).
    void addMenuEntry(QMenu& menu, int number);

    // The last run's texts and its minima, numbered 1 .. minimumCount(),
    // for a report of it.
    const TTraceRun& run() const { return run_; }
    int minimumCount() const { return minima_ ? static_cast<int>(minima_->size()) : 0; }
    // The minimum of this number in the last run, nullptr for none.
    const FoundMinimum* found(int number) const;

private:
    void closeAll();
    // Sets a new trace's place and size on the main window's screen.
    void place(TSearchTraceWindow* window) const;

    QWidget* owner_;
    TTraceRun run_;
    // The last run's minima by number - 1: 64 bytes each, without the map's
    // nodes and texts (a few hundred bytes a minimum in a run of millions).
    std::shared_ptr<const std::vector<FoundMinimum>> minima_;
    std::map<int, QPointer<TSearchTraceWindow>> windows_;
    bool accuracyShown_ = true;
    double viewScale_ = 1.0;
    // Applies the two above to one window.
    void follow(TSearchTraceWindow& window) const;
};

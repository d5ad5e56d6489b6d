#pragma once
// The results of the last run, in the list's order: each minimum with the
// bracket its search narrowed, the run's interval and how far its scan
// walked. The list's lines, the chart's highlight, the traces, the menus,
// the copy and the check all read them here; the list's text only shows
// them, and stays the user's to edit.
#include <cstddef>
#include <memory>

#include <QString>
#include <QStringView>

#include "CheckSummary.h"
#include "FindMinima.h"

class TRunResults {
public:
    // A new run on [a; b] with step h, its numbers written with `separator`:
    // the last run's results go (freed away from the window's thread, where
    // nobody else holds them).
    void startRun(long double a, long double b, long double h, char separator);
    // Room for this many minima at once: millions then never stop the run to
    // move what it has.
    void reserve(std::size_t count);
    // Minimum count() + 1, as the scan hands it over before its line.
    void add(const FoundMinimum& found);
    // The scan has ended, having walked up to `walkedTo` (all of [a; b]
    // when walkedAll): from now on the run is shared with the check and the
    // traces, as it is.
    std::shared_ptr<const TRunToCheck> finish(long double walkedTo, bool walkedAll);

    int count() const { return run_ ? static_cast<int>(run_->minima.size()) : 0; }
    // Minimum `number` (1, 2, …), nullptr for none.
    const FoundMinimum* found(int number) const;
    // The text of minimum `number`'s xmin as its line writes it.
    QString xText(int number) const;
    // The minimum that a line names as the scan wrote it (its number and the
    // text of its xmin); 0 for any other line, an edited one included.
    int minimumOfLine(QStringView line) const;
    // f(xmin) of minimum `number` as the copy writes it beside its line;
    // empty where f faults there.
    QString valueText(int number) const;

private:
    std::shared_ptr<TRunToCheck> run_;
    char separator_ = ',';
};

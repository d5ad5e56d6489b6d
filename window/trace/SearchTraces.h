#pragma once
// The search traces of a run's minima, one window each, opened from the
// chart's mark, the list's line and its menu.
#include <deque>
#include <map>

#include <QObject>
#include <QPointer>
#include <QString>

#include "SearchTrace.h"
#include "SearchTraces.h"

class QMenu;
class QPlainTextEdit;

// The traces of the minima of the last run: which line of the list names
// which minimum, and the open windows.
class TSearchTraces : public QObject {
    Q_OBJECT
public:
    explicit TSearchTraces(QWidget* owner);

    // A new run: the open traces close and the minima are forgotten.
    void startRun(const TTraceRun& run);
    void addMinimum(int number, const FoundMinimum& minimum);

    // The minimum that a line of the list names, as the scan wrote it (its
    // number and its xmin's text); 0 for none.
    int minimumOfLine(const QString& line) const;
    // Opens the trace of minimum `number`, or raises it when it is open;
    // nothing for a minimum that the last run did not report.
    TSearchTraceWindow* open(int number);
    TSearchTraceWindow* window(int number) const;
    int openCount() const;

    // Ctrl+Enter on a minimum's line of the list opens its trace.
    void linkList(QPlainTextEdit* list);
    // «Ход поиска минимума n…» for a menu opened on a minimum's line.
    void addMenuEntry(QMenu& menu, const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The minimum of this number in the last run, nullptr for none.
    const FoundMinimum* found(int number) const;
    int minimumAtCaret() const;

    QWidget* owner_;
    TTraceRun run_;
    // The last run's minima by number - 1: 64 bytes each, without the map's
    // nodes and texts (a few hundred bytes a minimum in a run of millions).
    std::deque<FoundMinimum> minima_;
    char separator_ = '.';
    std::map<int, QPointer<TSearchTraceWindow>> windows_;
    QPointer<QPlainTextEdit> list_;
};

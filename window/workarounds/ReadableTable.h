#pragma once
// A table view whose every cell a screen reader reads, whatever is
// scrolled. Qt marks a cell outside the view's rectangle invisible, and
// Orca reads a row only by its showing cells: a row of numbers too wide for
// the window lost the columns scrolled out of view. Here the cells keep
// Qt's own accessible face (names, headers, spans, selection, focus
// events), except that such a cell is told as showing, as its row is (Qt's
// bridge tells an off-screen object as not showing).
//
// Works around: QAccessibleTableCell's invisible state for a cell scrolled
// out of view, seen in Qt 6.4.2 (Debian 12). It can go with the first Qt
// that tells such a cell as not invisible: the test
// QtStillNeedsIt.AScrolledOutCellIsInvisible (tests/window/workarounds/)
// fails from that Qt on.
#include <QTableView>

class TReadableTableView : public QTableView {
    Q_OBJECT
public:
    explicit TReadableTableView(QWidget* parent = nullptr);
};

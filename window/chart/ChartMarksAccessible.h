#pragma once
// The chart's marks as assistive technology reads them: each an item among
// the chart's children, after its child widgets — first the list's minima
// in their order, then the minima of f that the scan missed — with its
// number, x and f(x) as its name and the check's verdict on it as its
// description. The highlighted mark is the focused item while the chart has
// the focus, so that a screen reader says each mark that Tab steps to. The
// items are made only when asked for (a run may have hundreds of thousands
// of marks) and read the chart afresh every time.
#include <vector>

#include <QAccessible>
#include <QString>

class TChart;
class TTruthOverlay;

class TChartMarkItems {
public:
    explicit TChartMarkItems(TChart* chart);

    // The number of items: the list's marks and the missed minima.
    static int count(const TChart& chart);
    QAccessibleInterface* item(int index) const;
    // The index of an item, -1 for an interface that is none of them.
    int indexOf(const QAccessibleInterface* child) const;

private:
    TChart* chart_;
    mutable std::vector<QAccessible::Id> ids_;
};

// What an item says: the mark at that index among the items.
QString MarkItemName(const TChart& chart, int index);
QString MarkItemVerdict(const TChart& chart, int index);

// The check's overlay of a chart, nullptr for none.
const TTruthOverlay* TruthOf(const TChart& chart);

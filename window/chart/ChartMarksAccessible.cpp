/*
 * Gives each mark of the chart an accessible item that is known by nothing but its index: the
 * listed minima come first, the missed ones of the overlay after them. An item holds the chart and
 * that index and looks the mark up at every question, so after a new run the same item speaks for
 * whatever mark now has its place. TChartMarkItems makes items on demand and remembers their ids,
 * while the free functions turn an index into text. Count, position, name and verdict must all
 * split the indices at minima().size().
 */
#include "ChartMarksAccessible.h"

#include <QPointer>
#include <QWindow>

#include "Chart.h"
#include "TruthOverlay.h"

namespace {

const QString kFoundVerdict = QStringLiteral("Минимум f");
const QString kMissedVerdict = QStringLiteral("Пропущен сканированием");

// The item's place on the screen: a mark's size around its centre.
constexpr int kItemHalfSize = 5;

// A leaf of the tree, without children or a QObject, so parent and window are answered through the
// chart. Methods that read a mark check isValid() first, since the item may outlast both its mark
// and the chart.
class TMarkItem : public QAccessibleInterface {
public:
    TMarkItem(TChart* chart, int index) : chart_(chart), index_(index) {}

    // After a run that leaves 5 marks, the item of index 7 is invalid; it becomes valid again once
    // there are at least 8.
    bool isValid() const override { return chart_ && index_ < TChartMarkItems::count(*chart_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return chart_ ? QAccessible::queryAccessibleInterface(chart_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: return MarkItemName(*chart_, index_);
        case QAccessible::Description: return MarkItemVerdict(*chart_, index_);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QPoint at = centre();
        const QPoint global = chart_->mapToGlobal(at);
        // The extra 1 counts the centre pixel: a mark at x = 100 covers 95 to 105, 11 pixels wide.
        return {global.x() - kItemHalfSize, global.y() - kItemHalfSize, 2 * kItemHalfSize + 1,
                2 * kItemHalfSize + 1};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const int number = listNumber();
        state.focusable = number != 0;
        state.selectable = number != 0;
        // The test for 0 matters: a missed minimum has number 0, and so has "no highlight", so
        // without it the missed marks would be reported as selected whenever nothing is
        // highlighted.
        state.selected = number != 0 && chart_->highlightedMinimum() == number;
        state.focused = state.selected && chart_->hasFocus();
        // Off screen here means outside the plot's axis rectangle, as after a pan or zoom, even if
        // the window is in full view.
        state.offscreen = !chart_->axisRect()->rect().contains(centre());
        return state;
    }

    const TChart* chart() const { return chart_.data(); }
    int index() const { return index_; }

private:
    // The list's minimum's number, 0 for a missed minimum.
    int listNumber() const
    {
        return index_ < chart_->minima().size() ? chart_->minima()[index_].number : 0;
    }
    QPoint centre() const
    {
        double x = 0, y = 0;
        if (index_ < chart_->minima().size()) {
            x = chart_->minima()[index_].x;
            y = chart_->minima()[index_].y;
        } else if (const TTruthOverlay* truth = TruthOf(*chart_); truth != nullptr && truth->missedMarks()) {
            // The index is counted on from the list: with 5 listed minima, item 7 is missed point
            // 2. This relies on the overlay holding as many points as missedCount() reports.
            const auto point = truth->missedMarks()->data()->at(index_ - static_cast<int>(chart_->minima().size()));
            x = point->key;
            y = point->value;
        }
        // These are pixels of the chart widget, which rect() still has to map to the screen and
        // state() compares with the axis rectangle directly.
        return {qRound(chart_->xAxis->coordToPixel(x)), qRound(chart_->yAxis->coordToPixel(y))};
    }

    // Qt's registry keeps the items, not the chart, so the pointer must turn null by itself when
    // the chart is destroyed.
    QPointer<TChart> chart_;
    int index_;
};

}  // namespace

const TTruthOverlay* TruthOf(const TChart& chart)
{
    // Searched for at each call, so an overlay added or removed later is noticed; an overlay
    // deeper down, in a child of the chart, does not count.
    return chart.findChild<TTruthOverlay*>(QString(), Qt::FindDirectChildrenOnly);
}

TChartMarkItems::TChartMarkItems(TChart* chart) : chart_(chart) {}

int TChartMarkItems::count(const TChart& chart)
{
    const TTruthOverlay* truth = TruthOf(chart);
    return static_cast<int>(chart.minima().size()) + (truth != nullptr ? truth->missedCount() : 0);
}

QAccessibleInterface* TChartMarkItems::item(int index) const
{
    if (index < 0 || index >= count(*chart_))
        return nullptr;
    // One interface an index, kept by Qt's registry for the program's life:
    // a screen reader knows an item by it. It reads the chart afresh.
    if (static_cast<std::size_t>(index) >= ids_.size())
        ids_.resize(static_cast<std::size_t>(index) + 1, 0);
    // A slot of 0 means not registered yet. If item 4 is the first asked for, five slots exist and
    // four of them stay 0 until their turn. Registering hands the new item over to Qt, hence no
    // delete here.
    QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new TMarkItem(chart_, index));
    return QAccessible::accessibleInterface(id);
}

int TChartMarkItems::indexOf(const QAccessibleInterface* child) const
{
    // nullptr and interfaces of other classes fail the cast, and an item of another chart fails
    // the comparison; both give -1, which lets the caller try its widgets.
    const auto* item = dynamic_cast<const TMarkItem*>(child);
    return item != nullptr && item->chart() == chart_ ? item->index() : -1;
}

QString MarkItemName(const TChart& chart, int index)
{
    const auto& minima = chart.minima();
    if (index < minima.size())
        return chart.minimumToolTip(minima[index].number).replace(QLatin1Char('\n'), QStringLiteral(", "));
    const TTruthOverlay* truth = TruthOf(chart);
    return truth != nullptr ? truth->missedTip(index - static_cast<int>(minima.size())) : QString();
}

QString MarkItemVerdict(const TChart& chart, int index)
{
    const TTruthOverlay* truth = TruthOf(chart);
    const auto& minima = chart.minima();
    // Comes before the test for a judgement: an index past the list exists only because the
    // overlay counted a missed minimum, so its verdict is already known.
    if (index >= minima.size())
        return kMissedVerdict;
    if (truth == nullptr || !truth->judged())
        return {};
    // A remark's first sentence says what the mark is.
    const QString remark = truth->remark(minima[index].number);
    // A judged minimum without a remark counts as found; otherwise the text up to the first line
    // break is taken.
    return remark.isEmpty() ? kFoundVerdict : remark.section(QLatin1Char('\n'), 0, 0);
}

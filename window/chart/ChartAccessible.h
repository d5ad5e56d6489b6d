#pragma once
// The chart as assistive technology sees it: a chart named «График f(x)»
// whose description tells what it shows, read afresh whenever it is asked
// for and announced when a run ends, with an action that opens its menu.
#include <QAccessibleWidget>
#include <QString>

#include "ChartMarksAccessible.h"

class TChart;

class TChartAccessible : public QAccessibleWidget {
public:
    explicit TChartAccessible(TChart* chart);

    QString text(QAccessible::Text t) const override;
    // The child widgets, then the marks (ChartMarksAccessible.h).
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // The index among the children of the item of minimum `number`, -1
    // for none.
    int indexOfMinimum(int number) const;

private:
    TChart* chart() const;
    TChartMarkItems marks_;
};

// Gives every TChart the interface above (once per program).
void InstallChartAccessibility();

// The chart's accessible name: «График f(x)», and while the chart has the
// focus and a minimum is highlighted, that minimum's numbers.
QString ChartAccessibleName(const TChart& chart);

// The chart's accessible description: the interval drawn, the number of
// points, that the run stopped where it was cancelled, the minima with x and
// f(x) as the list writes them, the check's summary, and the keys that reach
// and drive the chart.
QString ChartDescription(const TChart& chart);

// What a screen reader says once a run has ended: the minima found, and the
// check's summary when it has one; after a cancel, that the search stopped.
QString ChartResultSpoken(const TChart& chart);

// Says briefly what the chart's view now shows (after a key moved it).
void AnnounceChartView(TChart& chart);

// Tells assistive technology that the chart's description has changed (a
// run has ended, however it ended).
void AnnounceChartChange(TChart& chart) noexcept;

// Tells it that the chart's name has changed (a minimum was highlighted from
// the keyboard, or the highlight went), and moves its focus to the
// highlighted mark's item.
void AnnounceChartName(TChart& chart) noexcept;

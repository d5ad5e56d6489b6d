#pragma once
// The chart as assistive technology sees it: a chart named «График f(x)»
// whose description tells what it shows, read afresh whenever it is asked
// for and announced when a run ends, with an action that opens its menu.
#include <QAccessibleWidget>
#include <QString>

class TChart;

class TChartAccessible : public QAccessibleWidget {
public:
    explicit TChartAccessible(TChart* chart);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    TChart* chart() const;
};

// Gives every TChart the interface above (once per program).
void InstallChartAccessibility();

// The chart's accessible name: «График f(x)», and while the chart has the
// focus and a minimum is highlighted, that minimum's numbers.
QString ChartAccessibleName(const TChart& chart);

// The chart's accessible description: the interval drawn, the number of
// points, the minima with x and f(x) as the list writes them, and the keys
// that reach and drive the chart.
QString ChartDescription(const TChart& chart);

// Tells assistive technology that the chart's description has changed (a
// run has ended, however it ended).
void AnnounceChartChange(TChart& chart) noexcept;

// Tells it that the chart's name has changed (a minimum was highlighted from
// the keyboard).
void AnnounceChartName(TChart& chart) noexcept;

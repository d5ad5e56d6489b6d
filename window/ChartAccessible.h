#pragma once
// The chart as assistive technology sees it: a chart named «График f(x)»
// whose description tells what it shows (window/Accessibility.h), with an
// action that opens its menu.
#include <QAccessibleWidget>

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

/*
 * Answers accessibility queries by supplying the chart's own name, description and menu action,
 * and leaves every other text and action to QAccessibleWidget.
 */
#include "ChartAccessible.h"

#include <QAccessible>

#include "Accessibility.h"
#include "Chart.h"
#include "ChartKeyboard.h"

TChartAccessible::TChartAccessible(TChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

TChart* TChartAccessible::chart() const
{
    // The unchecked cast holds because the constructor takes nothing but a TChart.
    return static_cast<TChart*>(widget());
}

QString TChartAccessible::text(QAccessible::Text t) const
{
    // Read afresh every time: the chart changes with every run and mark.
    switch (t) {
    case QAccessible::Name: return ChartAccessibleName(*chart());
    case QAccessible::Description: return ChartDescription(*chart());
    default: return QAccessibleWidget::text(t);
    }
}

QStringList TChartAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Added to the inherited names, not in their place; doAction must match this same name, or the
    // offered action would fall through to the base class.
    names << showMenuAction();
    return names;
}

void TChartAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction()) {
        OpenChartMenu(*chart());
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

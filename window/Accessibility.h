#pragma once
// What a screen reader says of the window: each control's name and, where it
// helps, what it takes; the chart's account of what it shows, read afresh
// whenever it is asked for and announced when a run ends.
#include <QString>

class QPlainTextEdit;
class QWidget;
class TChart;
class TForm1;

// The Russian names and descriptions of the window's controls, the labels
// tied to the fields they stand above, and the chart's accessibility.
void NameControls(TForm1& form);

// n with its noun in the Russian form that the number takes
// (1 минимум, 3 минимума, 5 минимумов).
QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many);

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

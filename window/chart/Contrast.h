#pragma once
// Readable under any palette, dark and high-contrast ones included. The
// chart is a picture with colours of its own (black text, a red line, blue
// and orange marks): it keeps a light background of its own wherever the
// window's colour is too dark for them. The blue caption turns as much
// lighter as a dark window needs.
#include <QColor>

class QLabel;
class QPalette;
class TChart;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and
// white), by their relative luminance as WCAG defines it.
double ContrastRatio(const QColor& a, const QColor& b);

// colour, lighter or darker at the same hue, until it stands out from
// background by at least ratio (as far as white or black allow).
QColor Readable(const QColor& colour, const QColor& background, double ratio);

// The chart's background: the window's colour where the red line stands out
// from it by 3:1, a light grey of the chart's own otherwise.
QColor ChartBackground(const QPalette& palette);

// The colour of the frame that shows the chart's focus: the palette's
// highlight, darker where it would not stand out from the chart's background.
QColor FocusFrameColour(const QPalette& palette, const QColor& chartBackground);

// Gives the chart its background and the caption its blue, now and on every
// change of the palette.
void KeepReadable(TChart* chart, QLabel* blueCaption);

// The ratios aimed at: text 4.5:1, lines and marks 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

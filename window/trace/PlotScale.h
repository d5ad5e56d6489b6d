#pragma once
// A QCustomPlot at the window's scale: its fonts, pens, tick lengths,
// paddings, marks and least size grow by one factor. Each part's own look
// is noted the first time it is scaled and the scale always starts from it,
// so that scaling back to 1 gives the plot exactly as it was made. A part
// added later (an item drawn anew) must be made at its own look, as at 1.
class QCustomPlot;

void ScalePlot(QCustomPlot& plot, double scale);

#pragma once
// Where the window opens on a screen too small for its fixed place or size
// (a laptop, a high scale factor).
#include <QRect>

// The frame's place: `wanted` itself where it lies within the screen's
// available area; otherwise moved onto the area, as little as it takes, and
// in each direction no larger than the area (the window's scroll area then
// shows the rest).
QRect FitOnScreen(const QRect& wanted, const QRect& available);

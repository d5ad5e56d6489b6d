#pragma once
// Where the window opens on a screen too small for its fixed place or size
// (a laptop, a high scale factor).
#include <QRect>

// The frame's place: `wanted` itself where it lies within the screen's
// available area; otherwise moved onto the area, as little as it takes, and
// in each direction no larger than the area (the window's scroll area then
// shows the rest).
QRect FitOnScreen(const QRect& wanted, const QRect& available);

// Where a second window of the program opens, as a frame of `wanted` size
// (`wanted` no larger than the area, and at least `least` where the area
// allows): beside `owner` (right, else left) where the available area has
// room for at least `least` there, else cascaded from `owner`'s top left
// corner and moved onto the area.
QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QRect& available);

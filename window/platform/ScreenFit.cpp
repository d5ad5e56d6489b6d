#include "ScreenFit.h"

#include <algorithm>

namespace {
// The span [start, start + length) moved into [low, low + room), shortened
// to room where it is longer.
void FitSpan(int& start, int& length, int low, int room)
{
    length = std::min(length, room);
    start = std::clamp(start, low, low + room - length);
}
}  // namespace

QRect FitOnScreen(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty() || available.contains(wanted))
        return wanted;
    int left = wanted.left(), width = wanted.width();
    int top = wanted.top(), height = wanted.height();
    FitSpan(left, width, available.left(), available.width());
    FitSpan(top, height, available.top(), available.height());
    return {left, top, width, height};
}

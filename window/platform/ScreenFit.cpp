/*
 * Computes window places by plain arithmetic on rectangles, touching no window. PlaceBeside tries
 * the right of the owner, then the left, and falls back on FitOnScreen, which treats the two
 * directions separately through FitSpan. An empty available area means no limit.
 */
#include "ScreenFit.h"

#include <algorithm>

namespace {
// The span [start, start + length) moved into [low, low + room), shortened
// to room where it is longer.
void FitSpan(int& start, int& length, int low, int room)
{
    // Shortening first keeps the clamp's upper bound from falling below low. A span of 400 at 1800
    // in a room of 1920 from 0 then moves to 1520.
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

QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QRect& available)
{
    if (available.isEmpty())
        return QRect(owner.topLeft() + QPoint(40, 40), wanted);
    wanted = wanted.boundedTo(available.size());
    least = least.boundedTo(wanted);
    // QRect::bottom() is the last row inside, hence the + 1: rows 0 to 1079 and a height of 600
    // allow a top of 480 at most.
    const int top = std::clamp(owner.top(), available.top(), available.bottom() + 1 - wanted.height());
    const int rightRoom = available.right() - owner.right();
    const int leftRoom = owner.left() - available.left();
    if (rightRoom >= least.width())
        return QRect(owner.right() + 1, top, std::min(wanted.width(), rightRoom), wanted.height());
    if (leftRoom >= least.width()) {
        const int width = std::min(wanted.width(), leftRoom);
        return QRect(owner.left() - width, top, width, wanted.height());
    }
    // A cascade: below the owner's title, a little to the right.
    return FitOnScreen(QRect(owner.topLeft() + QPoint(40, 40), wanted), available);
}

#pragma once
// The true local minimum x* of f in a bracket, to judge how close a
// golden-section search came: taken from the certified critical points of
// CriticalPoints.h, so nothing is found by sampling.
#include "CriticalPoint.h"

#include <string>

enum class ReferenceKind {
    // f has a local minimum in the bracket, and it lies in the search's last
    // bracket.
    Inside,
    // f has a local minimum in the bracket, but outside the last bracket.
    OutsideLastBracket,
    // f has no local minimum in the bracket (its values there only looked
    // like a bracket through rounding, for instance).
    NoMinimum,
    // The truth about f in the bracket could not be completed (part of it
    // lies below -2^63, or an enclosure could not be made narrow enough):
    // no x* is given; `gap` says why.
    Unresolved,
};

struct ReferenceMinimum {
    ReferenceKind kind = ReferenceKind::NoMinimum;
    // For a minimum: x* and f(x*) rounded to the nearest 80-bit values,
    long double x = 0;
    long double fx = 0;
    // f(xmin) - f(x*) computed at full precision, then rounded,
    long double excess = 0;
    // and x* to 30 significant digits, "6.24648573402406837834..." form.
    std::string xDigits;
    // Why the kind is Unresolved; none otherwise.
    TTruthGap gap = TTruthGap::none;
};

// The local minima of f in [lo, hi] (either order) are those of
// FindCriticalPoints, every one of them. Where there are several, the first
// in the last bracket [lastLo, lastHi] (either order), else the one nearest
// xmin. Its enclosure is narrowed further (to 2^-224 of x*) for the 30 digits
// and for f(xmin) - f(x*), which Arb evaluates at the enclosure's midpoint.
// Needs no floating-point setting and raises no error.
ReferenceMinimum FindReferenceMinimum(long double lo, long double hi, long double lastLo, long double lastHi,
                                      long double xmin);

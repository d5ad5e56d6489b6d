#pragma once
// The true local minimum x* of f in a bracket, computed far beyond 80 bits
// (GNU MPFR, 192 bits), to judge how close a golden-section search came.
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
};

// Looks for the points in [lo, hi] (either order) where f' = e^x (x - 3) / x^4
// + 30 sin x changes sign from - to +: f' is sampled at about every 0.001,
// at most 1024 pieces, and each sign change is narrowed by Newton's method
// kept inside it by bisection. Where there are several, the one in the last
// bracket [lastLo, lastHi] (either order), else the one nearest xmin.
// Needs no floating-point setting and raises no error.
ReferenceMinimum FindReferenceMinimum(long double lo, long double hi, long double lastLo, long double lastHi,
                                      long double xmin);

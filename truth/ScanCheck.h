#pragma once
// What a scan reported, against the true minima of f (CriticalPoints.h).
//
// Each reported xmin stands for its bracket [xmin - h, xmin + h]:
// - a bracket that holds the pole x = 0 is the pole, neither a minimum of f
//   nor rounding;
// - one that holds a true minimum found it (the one nearest xmin, if it holds
//   several), unless an earlier bracket of the list already found that one;
// - every other bracket, and one whose minimum was found before, was made by
//   rounding: f's values there differ by less than their rounding.
// A true minimum in the interval checked that no bracket found was missed.

#include "CriticalPoints.h"

#include <cstdint>
#include <vector>

enum class TBracketVerdict { found, rounding, pole };

struct TBracketCheck {
    TBracketVerdict verdict = TBracketVerdict::rounding;
    // found: the true minimum's number; rounding: the number of the true
    // minimum nearest xmin, -1 when the interval checked has none.
    std::int64_t minimumNumber = -1;
    // rounding with a minimum near: that minimum's x*, rounded to nearest
    // (placed for the rounding brackets only, unless asked for the found
    // ones too: those can be millions, and the chart needs none of them).
    long double minimumX = 0;
};

struct TScanCheck {
    // The part of [a, b] whose true minima were counted.
    long double from = 0, to = 0;
    TTruthGap gap = TTruthGap::none;
    std::vector<TBracketCheck> brackets;  // one per xmin, in the list's order
    std::int64_t trueCount = 0;   // true minima in [from, to], and those found outside it
    std::int64_t foundCount = 0;  // brackets that found one
    std::int64_t missedCount = 0;
    std::vector<TCriticalPoint> missed;  // the first kMissedListed of them, increasing x
};

inline constexpr std::size_t kMissedListed = 10000;

// Checks the minima xmins (in the list's order) that a scan with step h
// reported for [a, b], of which it walked [a, walkedTo]. Computes in the
// core's floating-point setting. A limit reached ends it with TTruthStopped.
// With placeFound, the found brackets get their minimum's x* as well.
TScanCheck CheckScan(long double a, long double walkedTo, long double h, const std::vector<long double>& xmins,
                     const TTruthLimits& limits = {}, bool placeFound = false);

#pragma once
// What a scan reported, against the true minima of f (CriticalPoints.h).
//
// Each line is judged on the bracket the scan itself narrowed, [xLeft,
// xRight] of its FoundMinimum: the ends the scan evaluated f at, x - h and
// x + h around the centre x it found, as the scan rounded them. (The line
// shows xmin, which lies anywhere inside; a bracket drawn around xmin would
// judge a bracket the scan never had.) Every line comes with its bracket;
// none is made up here.
// - a bracket that holds x = 0 is the pole: not a minimum of f, nor rounding;
//   if it also holds a true minimum no earlier line found, it found that one
//   too, and both are named;
// - one that holds a true minimum found it (the one nearest xmin, if it holds
//   several), unless an earlier line already found that one;
// - every other bracket, and one whose minimum was found before, was made by
//   rounding: f's values there differ by less than their rounding.
// A true minimum in the interval checked that no bracket found was missed.

#include "CriticalPoint.h"
#include "FindMinima.h"

#include <cstdint>
#include <vector>

enum class TBracketVerdict { found, rounding, pole };

struct TBracketCheck {
    TBracketVerdict verdict = TBracketVerdict::rounding;
    // found: the true minimum's number; pole: the true minimum the bracket
    // found besides, -1 when none; rounding: the number of the true minimum
    // nearest xmin, -1 when the interval checked has none. Minima are
    // numbered from 0 in increasing x over the lowest of a and the brackets'
    // lower ends (TScanCheck::numberedFrom).
    std::int64_t minimumNumber = -1;
    // rounding, and pole with a minimum: that minimum's x*, rounded to
    // nearest (placed for these only, unless asked for the found ones too:
    // those can be millions, and the chart needs none of them).
    long double minimumX = 0;
};

struct TScanCheck {
    // The part of [a, b] whose true minima were counted.
    long double from = 0, to = 0;
    // Where the numbering of the true minima starts.
    long double numberedFrom = 0;
    TTruthGap gap = TTruthGap::none;
    std::vector<TBracketCheck> brackets;  // one per line, in the list's order
    std::int64_t trueCount = 0;   // true minima in [from, to], and those found outside it
    std::int64_t foundCount = 0;  // brackets that found one (the pole's included)
    std::int64_t missedCount = 0;
    std::vector<TCriticalPoint> missed;  // the first kMissedListed of them, increasing x
};

inline constexpr std::size_t kMissedListed = 10000;

// Checks the minima (in the list's order, each with the bracket its search
// narrowed) that a scan reported for [a, b], of which it walked [a,
// walkedTo]. Computes in the core's floating-point setting. A limit reached
// ends it with TTruthStopped. With placeFound, the found brackets get their
// minimum's x* as well.
TScanCheck CheckScan(long double a, long double walkedTo, const std::vector<FoundMinimum>& lines,
                     const TTruthLimits& limits = {}, bool placeFound = false);

#pragma once
#include <functional>
#include <string>

#include "Progress.h"

// Takes one report line; appends it after the lines already there.
using LineSink = std::function<void(const std::string& line)>;
// One minimum as the scan found it: its centre, the bracket from x - h to
// x + h that the golden-section search narrowed, and the search's result.
struct FoundMinimum {
    long double centre;
    long double xLeft;
    long double xRight;
    long double xmin;
};
// Takes one minimum, just before its line goes to the line sink.
using MinimumSink = std::function<void(const FoundMinimum& minimum)>;

// Computes in the core's floating-point setting, whatever the caller's.
// Scans [a, b] with step h for centres whose value of f is below both
// neighbours, narrows each by golden-section search to eps and hands one
// numbered line per minimum to sink (or the no-minima line). Numbers are
// written with DecimalSeparator(). Returns the number of minima reported.
// Throws EArgumentOutOfRangeException for h <= 0 (before anything else) and
// for an h that no longer moves x (the walk would never end); lines already
// handed over stay with the sink, as they do for every other error.
// When given, progress is called after every kProgressInterval centres with
// the share of [a, b] covered; whatever it throws ends the scan in the same
// way (no no-minima line).
// When given, onMinimum receives each minimum, its bracket and xmin, just before
// its line goes to sink; whatever it throws ends the scan like an error.
int FindMinima(long double a, long double b, long double h, long double eps, const LineSink& sink,
               const Progress& progress = {}, const MinimumSink& onMinimum = {});

#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Progress.h"

// A colour as red | green << 8 | blue << 16.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;

// Yields the next table step; may throw.
using StepSource = std::function<long double()>;
// Takes one chart point.
using PointSink = std::function<void(double x, double y, const std::string& label, TColor color)>;

// The table goes on while x <= b + kTableEndSlack, so that a running sum that
// rounding has carried a hair above b still gives the point at b.
inline constexpr long double kTableEndSlack = 1e-10L;

// Samples f over [a, b] (with a slack of 1e-10 at b), asking step for the
// next step after each point, and hands every point to sink at once.
// Throws EArgumentOutOfRangeException for a step that is not above 0 or
// that no longer moves x (the walk would never end); the points handed over
// before stay with the sink, as they do for every other error.
// When given, progress is called after every kProgressInterval points (once
// the next x is known to belong to the table) with the share of [a, b]
// covered; whatever it throws ends the table in the same way.
// A table that would hand over more than maxPoints points throws
// EArgumentOutOfRangeException instead of the point after the last
// expected one. Computes in the core's floating-point setting.
void TabulateFunction(long double a, long double b, const StepSource& step, const PointSink& sink,
                      const Progress& progress = {}, std::uint64_t maxPoints = UINT64_MAX);

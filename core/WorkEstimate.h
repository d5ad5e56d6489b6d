#pragma once
// How long a run of the find-minimum command will take, roughly: the number
// of table points and scan centres times what each costs, in evaluations of
// f, times the measured time of one evaluation on this machine, shared among
// the walk threads where a walk goes to them.

#include "ParallelWalk.h"

// The cost of one table point, in evaluations of f, as the window pays it:
// f, the step source, collecting the point and handing it to the chart
// (goldmin_window_bench: 227 ns a point with the table step 0,0001 beside
// 161 ns for f, on the machine where these figures were taken).
inline constexpr double kEvaluationsPerPoint = 1.4;
// The cost of one scan centre, in evaluations of f: the scan reuses values,
// so a centre costs one evaluation and a little (goldmin_bench: 176 ns a
// centre with h = 1e-6 beside 161 ns for f).
inline constexpr double kEvaluationsPerCentre = 1.1;
// The parts of those costs that stay on the calling thread when the walk
// threads evaluate f: for a point the step source and the hand-over to the
// chart; for a centre the running sums, the walk over the values and the
// hand-over of the lines (goldmin_bench BM_scanOnThreads, BM_tableOnThreads).
inline constexpr double kPointEvaluationsOnCallingThread = 0.4;
inline constexpr double kCentreEvaluationsOnCallingThread = 0.1;

struct WorkEstimate {
    double tableSeconds = 0;
    double scanSeconds = 0;

    double Seconds() const { return tableSeconds + scanSeconds; }
    // The part of the whole that the table takes, within [0, 1].
    double TableShare() const;
};

// The time of one evaluation of f here, in seconds: measured at the first
// call (a few hundred evaluations, well under a millisecond) and kept.
double SecondsPerEvaluation();

// About (b - a)/tableStep + 1 table points and (b - a)/h + 1 scan centres,
// each at its cost; a walk that `walk` sends to several threads shares its
// evaluations of f among them, the calling thread doing its own part
// besides. For a < b and steps above 0; a count too large for a double gives
// an infinite time. Leaves the floating-point flags as it found them.
WorkEstimate EstimateWork(long double a, long double b, long double h, long double tableStep,
                          double secondsPerEvaluation, const WalkSettings& walk = {}) noexcept;

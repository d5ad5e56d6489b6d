#pragma once
// How long a run of the find-minimum command will take, roughly: the number
// of table points and scan centres (CountRunWork) times what each costs, in
// evaluations of f, times the measured time of one evaluation on this
// machine.
#include <cstdint>

// The cost of one table point, in evaluations of f, as the window pays it:
// f, the step source, collecting the point and handing it to the chart
// (goldmin_window_bench: 227 ns a point with the table step 0,0001 beside
// 161 ns for f, on the machine where these figures were taken).
inline constexpr double kEvaluationsPerPoint = 1.4;
// The cost of one scan centre, in evaluations of f: the scan reuses values,
// so a centre costs one evaluation and a little (goldmin_bench: 176 ns a
// centre with h = 1e-6 beside 161 ns for f).
inline constexpr double kEvaluationsPerCentre = 1.1;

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

// The table's points and the scan's centres, each at its cost.
WorkEstimate EstimateWork(std::uint64_t points, std::uint64_t centres, double secondsPerEvaluation) noexcept;

#pragma once
// How long a run of the find-minimum command will take, roughly: the number
// of table points and scan centres (CountRunWork) times what each costs, in
// evaluations of f, times the measured time of one evaluation on this
// machine, shared among the walk threads where a walk goes to them.
#include <cstdint>

#include "ParallelWalk.h"

// The cost of one table point, in evaluations of f, as the window pays it:
// f, the step source, collecting the point and handing it to the chart
// (goldmin_window_bench BM_PressTableStep0001 over its points, beside
// goldmin_bench BM_f).
inline constexpr double kEvaluationsPerPoint = 1.4;
// The cost of one scan centre, in evaluations of f: the scan reuses values,
// so a centre costs one evaluation and a little (goldmin_bench: the
// ns_per_centre of BM_scan/h_1e_6 beside BM_f).
inline constexpr double kEvaluationsPerCentre = 1.1;
// The parts of those costs that stay on the calling thread when the walk
// threads evaluate f: for a point the step source and the hand-over to the
// chart; for a centre the running sums, the walk over the values and the
// hand-over of the lines (goldmin_bench BM_scanOnThreads, BM_tableOnThreads).
inline constexpr double kPointEvaluationsOnCallingThread = 0.4;
inline constexpr double kCentreEvaluationsOnCallingThread = 0.1;

// The cost of one minimum in the window, in evaluations of f: its mark (f
// at xmin, two numbers written), its line in the list, and the share of the
// chart's redraws while the run goes on (goldmin_window_bench
// BM_PressManyMinima less BM_CoreManyMinima, over its minima, beside
// goldmin_bench BM_f: some 15).
inline constexpr double kEvaluationsPerMinimum = 20;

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

// The evaluations of f that the golden-section searches of a scan over
// [a, b] with search step h and tolerance eps make, at most, about. Every
// bracket holds a local minimum of f, which has about one a period of the
// cosine, so there are at most about (b - a)/2pi + 3 brackets, and never
// more than every other centre. A search takes about log(2h/eps)/log(1/0.618)
// passes; with a tolerance that the bracket cannot get below (0, or one near
// the spacing of the reals), about log(2h/spacing)/log(1/0.618), the spacing
// of the reals at the bracket, and a few more. Without this a scan with many
// brackets and eps = 0 ran for seconds with no progress dialog.
double SearchEvaluations(long double a, long double b, long double h, long double eps, std::uint64_t centres) noexcept;

// The table's points and the scan's centres (those it tests itself: all of
// them, or, when it passes quiet stretches, CentresTestedWhenPassing), each
// at its cost, and the
// evaluations of the searches; a walk that `walk` sends to several threads
// shares its evaluations of f among them (the searches with the scan), the
// calling thread doing its own part besides. Leaves the floating-point flags
// as it found them.
WorkEstimate EstimateWork(std::uint64_t points, std::uint64_t centres, double searchEvaluations,
                          double secondsPerEvaluation, const WalkSettings& walk = {}) noexcept;

// The minima that a scan over [a, b] with step h and `centres` centres
// reports, at most, about: f has at most one local minimum a period of the
// cosine (far left, where f is almost -30 cos x, exactly one, near each
// 2 pi k), a bracket takes at least two centres, and none lies above 12 + h,
// since from x = 12 on f rises (e^x(x - 3)/x^4 >= 70 > 30 there). With a
// step well under a period, less than 4 above the minima reported; a longer
// step passes minima by, and the count is a bound only. Infinite beyond the doubles.
double ExpectedMinima(long double a, long double b, long double h, std::uint64_t centres) noexcept;

// The time the window takes for those minima, at kEvaluationsPerMinimum
// each.
double MinimaSeconds(long double a, long double b, long double h, std::uint64_t centres,
                     double secondsPerEvaluation) noexcept;

#pragma once
// Plain walks that the core's own walks are compared with: written the
// simplest way, on the calling thread, one centre or point after another.

#include "DecimalSeparator.h"
#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "Progress.h"
#include "ReportNumber.h"
#include "TabulateFunction.h"

#include <cstdint>
#include <string>

// The scan evaluating f at every neighbour anew: no value is kept from one
// centre to the next. It hands over what FindMinima hands over (each xmin
// just before its line, the lines, the no-minima line, a progress call
// every kProgressInterval centres) and refuses the same steps.
inline int ReferenceScan(long double a, long double b, long double h, long double eps, const LineSink& sink,
                         const Progress& progress = {}, const MinimumSink& onMinimum = {})
{
    if (!(h > 0))
        throw EArgumentOutOfRangeException("The search step must be greater than 0");
    long double x = a;
    int k = 0;
    long untilProgress = kProgressInterval;
    for (;;) {
        const long double fx = f(x);
        if (fx < f(Checked(x - h)) && fx < f(Checked(x + h))) {
            ++k;
            long double xmin;
            const long double xLeft = Checked(x - h);
            const long double xRight = Checked(x + h);
            GoldenSection(f, xLeft, xRight, eps, xmin);
            if (onMinimum)
                onMinimum(FoundMinimum{x, xLeft, xRight, xmin});
            sink(std::to_string(k) + "-й минимум= " + FormatReportNumber(xmin, DecimalSeparator()));
        }
        const long double next = Checked(x + h);
        if (!(next > x))
            throw EArgumentOutOfRangeException("The search step is too small to move x on from one centre to the next");
        x = next;
        if (h > Checked(b - x))
            break;
        if (--untilProgress == 0) {
            untilProgress = kProgressInterval;
            if (progress)
                progress(CoveredShare(a, b, x));
        }
    }
    if (k == 0)
        sink("На заданном минимумов нет");
    return k;
}

// How a walk of x alone went: it ended after `count` centres or points;
// x + step rounded back to x on the way (it would never end); or it was
// still going after `count`, its limit.
struct SteppedWalk {
    enum { Ends, Stuck, Beyond } ending;
    std::uint64_t count;
};

// x stepped from `from` by `step`, one addition at a time, up to `limit`
// centres or points, until `ends(x)`.
template <class Ends>
SteppedWalk StepX(long double from, long double step, std::uint64_t limit, const Ends& ends)
{
    std::uint64_t n = 1;
    for (long double x = from; n <= limit; ++n) {
        const long double next = x + step;
        if (!(next > x))
            return {SteppedWalk::Stuck, 0};
        x = next;
        if (ends(x))
            return {SteppedWalk::Ends, n};
    }
    return {SteppedWalk::Beyond, limit};
}

// The centres of the scan, stepped one by one: on while step <= to - x.
inline SteppedWalk StepScanCentres(long double from, long double to, long double step, std::uint64_t limit = UINT64_MAX)
{
    return StepX(from, step, limit, [&](long double x) { return step > to - x; });
}

// The points of the table, stepped one by one: on while x <= to + slack.
inline SteppedWalk StepTablePoints(long double from, long double to, long double step,
                                   std::uint64_t limit = UINT64_MAX)
{
    const long double end = to + kTableEndSlack;
    return StepX(from, step, limit, [&](long double x) { return x > end; });
}

#include "TabulateFunction.h"

#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"

#include <string>

void TabulateFunction(long double a, long double b, const StepSource& step, const PointSink& sink,
                      const Progress& progress, std::uint64_t maxPoints)
{
    const TCoreFloatingPoint setting;
    const std::string noLabel;
    const long double end = Checked(b + kTableEndSlack);
    long double x = a;
    long untilProgress = kProgressInterval;
    std::uint64_t points = 0;
    for (;;) {
        // No mistake in the caller's count may let the table grow unbounded.
        if (points == maxPoints)
            throw EArgumentOutOfRangeException("The function table reached more points than the " +
                                               std::to_string(maxPoints) + " expected");
        ++points;
        // x is rounded before f is evaluated, f at the extended x.
        const double xPoint = Checked(static_cast<double>(x));
        const double yPoint = Checked(static_cast<double>(f(x)));
        sink(xPoint, yPoint, noLabel, clRed);

        const long double s = step();
        if (!(s > 0))
            throw EArgumentOutOfRangeException("The table step must be greater than 0");
        const long double next = Checked(x + s);
        if (!(next > x))
            throw EArgumentOutOfRangeException("The table step is too small to move x on from one point to the next");
        x = next;
        if (x > end)
            break;
        if (--untilProgress == 0) [[unlikely]] {
            untilProgress = kProgressInterval;
            if (progress)
                progress(CoveredShare(a, b, x));
        }
    }
}

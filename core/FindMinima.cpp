#include "FindMinima.h"

#include "DecimalSeparator.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "ReportNumber.h"

#include <string>

namespace {
const char kMinimumText[] = "-й минимум= ";
const char kNoMinimaLine[] = "На заданном минимумов нет";
}  // namespace

int FindMinima(long double a, long double b, long double h, long double eps, const LineSink& sink,
               const Progress& progress, const MinimumSink& onMinimum)
{
    if (!(h > 0))
        throw EArgumentOutOfRangeException("The search step must be greater than 0");
    const char separator = DecimalSeparator();

    // The walk tests each centre x against f(x - h) and, when that holds,
    // f(x + h). A value of f is reused only for the same argument bit for bit,
    // so the lines, the count and the errors are those of evaluating every
    // time: the new centre is x + h, computed exactly as the right neighbour
    // was; x - h is the previous centre only when the subtraction gives it.
    int k = 0;
    long double x = a;
    long double fx = f(x);
    bool havePrevious = false;
    long double xPrevious = 0;
    long double fPrevious = 0;
    long untilProgress = kProgressInterval;
    for (;;) {
        const long double xLeft = Checked(x - h);
        const long double fLeft = havePrevious && xLeft == xPrevious ? fPrevious : f(xLeft);
        bool haveRight = false;
        long double fRight = 0;
        if (fx < fLeft) {
            const long double xRight = Checked(x + h);
            fRight = f(xRight);
            haveRight = true;
            if (fx < fRight) {
                ++k;
                long double xmin;
                GoldenSection(f, xLeft, xRight, eps, xmin);
                if (onMinimum)
                    onMinimum(xmin);
                sink(std::to_string(k) + kMinimumText + FormatReportNumber(xmin, separator));
            }
        }

        const long double xNext = Checked(x + h);
        if (!(xNext > x))
            throw EArgumentOutOfRangeException("The search step is too small to move x on from one centre to the next");
        if (h > Checked(b - xNext))
            break;
        if (--untilProgress == 0) [[unlikely]] {
            untilProgress = kProgressInterval;
            if (progress)
                progress(CoveredShare(a, b, xNext));
        }

        xPrevious = x;
        fPrevious = fx;
        havePrevious = true;
        x = xNext;
        fx = haveRight ? fRight : f(x);
    }
    if (k == 0)
        sink(kNoMinimaLine);
    return k;
}

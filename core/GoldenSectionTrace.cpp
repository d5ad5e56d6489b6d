#include "GoldenSectionTrace.h"

#include <cmath>

#include "FloatEnv.h"
#include "Objective.h"

long double GoldenSectionTrace::Width(std::size_t n) const
{
    const TCoreFloatingPoint setting;
    return std::fabs(Checked(states[n].hi - states[n].lo));
}

GoldenSectionTrace TraceGoldenSection(const FoundMinimum& minimum, long double eps)
{
    const TCoreFloatingPoint setting;
    GoldenSectionTrace trace;
    trace.centre = minimum.centre;
    trace.xLeft = minimum.xLeft;
    trace.xRight = minimum.xRight;
    trace.eps = eps;
    // In the scan's order: the centre, then its neighbours.
    trace.fCentre = f(minimum.centre);
    trace.fLeft = f(minimum.xLeft);
    trace.fRight = f(minimum.xRight);
    GoldenSection(f, minimum.xLeft, minimum.xRight, eps, trace.xmin,
                  [&trace](const golden_section::State& state) { trace.states.push_back(state); });
    return trace;
}

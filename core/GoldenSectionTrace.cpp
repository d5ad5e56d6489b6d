#include "GoldenSectionTrace.h"

#include <algorithm>
#include <cmath>

#include "FloatEnv.h"
#include "Objective.h"

long double GoldenSectionTrace::Width(std::size_t n) const
{
    const TCoreFloatingPoint setting;
    return std::fabs(Checked(states[n].hi - states[n].lo));
}

long double GoldenSectionTrace::SignedWidth(std::size_t n) const
{
    const TCoreFloatingPoint setting;
    return Checked(states[n].hi - states[n].lo);
}

GoldenSectionTrace::EndReason GoldenSectionTrace::Ended() const
{
    EndReason reason;
    reason.pass = Passes();
    if (reason.pass == 0)
        return reason;
    // The narrowest bracket and the passes since, as the search counts them
    // (pass 0's width is not counted).
    long double narrowest = HUGE_VALL;
    long stalled = 0;
    for (std::size_t n = 1; n <= reason.pass; ++n) {
        const long double width = Width(n);
        if (width < narrowest) {
            narrowest = width;
            reason.narrowestPass = n;
            stalled = 0;
        } else {
            ++stalled;
        }
    }
    if (!(Width(reason.pass) >= eps)) {
        reason.kind = End::WidthBelowEps;
    } else if (stalled == golden_section::kStallPasses) {
        reason.kind = End::Stall;
    } else if (static_cast<long>(reason.pass) == golden_section::kMaxPasses) {
        reason.kind = End::PassCap;
    } else {
        reason.kind = End::Repeat;
        for (std::size_t m = reason.pass; m-- > 0;) {
            if (golden_section::SameState(states[m], states[reason.pass])) {
                reason.repeatOf = m;
                break;
            }
        }
    }
    return reason;
}

GoldenSectionTrace::Rounding GoldenSectionTrace::RoundingAt(std::size_t n) const
{
    const auto& s = states[n];
    const long double low = std::min(s.lo, s.hi), high = std::max(s.lo, s.hi);
    const auto outside = [&](long double x) { return x < low || x > high; };
    Rounding rounding;
    rounding.pointsCrossed = !(s.x1 < s.x2);
    rounding.pointOutside = outside(s.x1) || outside(s.x2);
    rounding.endsCrossed = s.lo > s.hi;
    return rounding;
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

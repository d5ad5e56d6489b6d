/*
 * Replays a found minimum's search and reads the recording back. TraceGoldenSection fills the
 * trace; the other methods derive widths, the end reason and rounding effects from it. They index
 * states unchecked, so n must be below states.size().
 */
#include "GoldenSectionTrace.h"

#include <algorithm>
#include <cmath>

#include "FloatEnv.h"
#include "Objective.h"

long double GoldenSectionTrace::Width(std::size_t n) const
{
    // Set before subtracting, so the width equals the one the search compared with eps.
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
    reason.kind = outcome.end;
    reason.pass = static_cast<std::size_t>(outcome.pass);
    reason.narrowestPass = static_cast<std::size_t>(outcome.narrowestPass);
    if (reason.kind == End::Repeat && reason.pass < states.size()) {
        // Goes backwards from pass - 1 to 0, so the latest match wins: if pass 9 equals pass 7,
        // repeatOf is 7.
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
    // The ends may have crossed: with lo = 2 and hi = 1, a point at 1.5 still counts as inside.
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
    // An error from f here discards the partial trace.
    GoldenSection(f, minimum.xLeft, minimum.xRight, eps, trace.xmin, TraceRecorder{trace});
    return trace;
}

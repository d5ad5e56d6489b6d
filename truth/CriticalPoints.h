#pragma once
// The truth about f on an interval: every critical point of the exact
// f(x) = e^x/x^3 - 30 cos x (not of its 80-bit evaluation), each proved by
// interval arithmetic (Arb balls): where a critical point can be, that it is
// the only one there, and whether it is a minimum or a maximum. None is missed,
// because every part of the interval is either shown free of roots of f' by an
// enclosure of f' that excludes 0, or holds exactly one (docs/critical-points.md).
//
// Four regions, by what is known of f there:
// - 0 < |x| < 1/4: f' < 0 (proved in the docs); no critical point, and the
//   pole x = 0 lies here.
// - x >= 16: f' > 0; no critical point (f leaves the 80-bit range at 11356.5).
// - x <= -64: f = -30 cos x + g with |g| < 1e-33; one critical point within
//   1e-34 of every multiple of pi, a minimum at each even one. These are
//   counted and placed from the lattice, never bisected, so an interval of
//   any length costs the same.
// - the rest, [-64, -1/4] and [1/4, 16]: bisection, then interval Newton.
//
// Below -2^63 the program takes cos x as 0, so its f is -0 there and not the
// f studied here: that part is left out and the result says so. (At -2^63
// itself too; that one point holds no critical point, so it is kept.)

#include <cstdint>
#include <vector>

#include "CriticalPoint.h"

// The critical points of f on [from, to], in increasing x. The minima are
// numbered 0, 1, ... in increasing x; those of the lattice are placed only
// when asked for.
class TTrueCriticalPoints {
public:
    long double From() const { return from_; }
    long double To() const { return to_; }
    // What part of the interval asked for is not covered, if any.
    TTruthGap Gap() const { return gap_; }

    std::int64_t MinimumCount() const { return latticeMinima_ + static_cast<std::int64_t>(minima_.size()); }
    std::int64_t PointCount() const
    {
        return latticeLast_ >= latticeFirst_ ? latticeLast_ - latticeFirst_ + 1 + std::int64_t(points_.size())
                                             : std::int64_t(points_.size());
    }
    // The i-th critical point, 0 <= i < PointCount(), in increasing x.
    TCriticalPoint Point(std::int64_t i) const;
    // The i-th minimum, 0 <= i < MinimumCount(), in increasing x.
    TCriticalPoint Minimum(std::int64_t i) const;
    // The minima whose x* lies in [lower, upper] (exact ends): the numbers
    // first .. last - 1 (first == last when none). Like MinimaBelow, asks the
    // caller for the core's floating-point setting (the x87 default is it).
    struct Range {
        std::int64_t first = 0, last = 0;
    };
    Range MinimaWithin(TWideReal lower, TWideReal upper) const;
    // The number of minima with x* <= q (x* < q when strict). Asks the
    // caller for the core's floating-point setting.
    std::int64_t MinimaBelow(TWideReal q, bool strict) const;

private:
    friend TTrueCriticalPoints FindCriticalPoints(long double, long double, const TTruthLimits&);
    long double from_ = 0, to_ = 0;
    TTruthGap gap_ = TTruthGap::none;
    // The lattice part: critical points near m*pi, m = latticeFirst_ ..
    // latticeLast_ (none when last < first); minima at even m.
    std::int64_t latticeFirst_ = 0, latticeLast_ = -1;
    std::int64_t latticeMinima_ = 0;
    std::int64_t firstEven_ = 0;
    // The bisected part, in increasing x.
    std::vector<TCriticalPoint> points_;
    std::vector<TCriticalPoint> minima_;
};

// Frees what the interval arithmetic cached for the calling thread (its
// constants, such as pi): for a thread's end.
void ReleaseTruthCaches();

// Every critical point of the exact f on [a, b] (a <= b). Computes in the
// core's floating-point setting, whatever the caller's. A limit reached ends
// the work with TTruthStopped.
TTrueCriticalPoints FindCriticalPoints(long double a, long double b, const TTruthLimits& limits = {});

#include "CriticalPoints.h"

#include "CriticalPointsArb.h"
#include "FloatEnv.h"

#include <flint/flint.h>

#include <algorithm>
#include <cmath>

// --- the regions free of critical points -------------------------------------

namespace {
// Whether f' has the given sign on every shell between c 2^k and c 2^(k+1)
// for k = from .. to - 1.
bool ShellsHaveSign(double c, int from, int to, int sign)
{
    // Each octave in 16 pieces: a ball as wide as its octave loses the bound.
    TArb x, y;
    TArf lo, hi;
    for (int k = from; k < to; ++k) {
        for (int piece = 0; piece < 16; ++piece) {
            arf_set_d(lo, c * (16 + piece) / 16);
            arf_mul_2exp_si(lo, lo, k);
            arf_set_d(hi, c * (17 + piece) / 16);
            arf_mul_2exp_si(hi, hi, k);
            if (c < 0)
                arf_swap(lo, hi);
            arb_set_interval_arf(x, lo, hi, kPrecision);
            EncloseFPrime(y, x, kPrecision);
            if (SignOf(y) != sign)
                return false;
        }
    }
    return true;
}
}  // namespace

bool VerifyPoleRegion(double cut)
{
    // Down to 2^-5500, past where f leaves the 80-bit range (about 2^-5462).
    return ShellsHaveSign(cut, -5500, 0, -1) && ShellsHaveSign(-cut, -5500, 0, -1);
}

bool VerifyRisingRegion(double from)
{
    // In steps of 1/4 (e^x over a wider ball loses its lower bound) up to
    // 2^14, past where e^x leaves the 80-bit range (11356.5).
    TArb x, y;
    TArf lo, hi;
    for (double at = from; at < 0x1p14; at += 0.25) {
        arf_set_d(lo, at);
        arf_set_d(hi, at + 0.25);
        arb_set_interval_arf(x, lo, hi, kPrecision);
        EncloseFPrime(y, x, kPrecision);
        if (!arb_is_positive(y))
            return false;
    }
    return true;
}

// --- the whole interval ---------------------------------------------------------

TCriticalPoint TTrueCriticalPoints::Point(std::int64_t i) const
{
    const std::int64_t latticeCount = latticeLast_ >= latticeFirst_ ? latticeLast_ - latticeFirst_ + 1 : 0;
    if (i >= latticeCount)
        return points_[static_cast<std::size_t>(i - latticeCount)];
    TCoreFloatingPoint setting;
    return PlaceCriticalPoint(LatticeEnclosure(latticeFirst_ + i, Lattice()), {});
}

TCriticalPoint TTrueCriticalPoints::Minimum(std::int64_t i) const
{
    if (i >= latticeMinima_)
        return minima_[static_cast<std::size_t>(i - latticeMinima_)];
    TCoreFloatingPoint setting;
    return PlaceCriticalPoint(LatticeEnclosure(firstEven_ + 2 * i, Lattice()), {});
}

TTrueCriticalPoints::Range TTrueCriticalPoints::MinimaWithin(TWideReal lower, TWideReal upper) const
{
    Range range{MinimaBelow(lower, true), MinimaBelow(upper, false)};
    range.last = std::max(range.first, range.last);
    return range;
}

namespace {
// Where x* of a bisected point lies against q: from the extended values
// when they are far enough apart (x within half an ulp of x*, q's sum within
// half an ulp of q), else from the enclosure.
int CompareBisected(const TCriticalPoint& point, TWideReal q)
{
    const long double sum = q.head + q.tail;
    const long double margin = (std::fabs(point.x) + std::fabs(sum)) * 0x1p-62L;
    if (point.x < sum - margin)
        return -1;
    if (point.x > sum + margin)
        return 1;
    TRootEnclosure root{TArf(), TArf(), point.isMinimum};
    ArfFromWide(root.lower, point.lower);
    ArfFromWide(root.upper, point.upper);
    TArf exact;
    ArfFromWide(exact, q);
    return CompareRoot(root, exact, kDerivativesOfF);
}
}  // namespace

std::int64_t TTrueCriticalPoints::MinimaBelow(TWideReal q, bool strict) const
{
    const long double sum = q.head + q.tail;
    std::int64_t count = 0;
    if (latticeMinima_ > 0) {
        if (sum > kLatticeFrom + 1) {
            count = latticeMinima_;
        } else if (sum >= from_ - 1) {
            // The last m with x*_m <= q, or the first with x*_m >= q less one.
            const std::int64_t m = strict ? LatticeAt(q, true) - 1 : LatticeAt(q, false);
            if (m >= firstEven_)
                count = std::min((m - firstEven_) / 2 + 1, latticeMinima_);
        }
    }
    // The bisected minima, in increasing x: a binary search.
    std::size_t lo = 0, hi = minima_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const int side = CompareBisected(minima_[mid], q);
        if (side < 0 || (side == 0 && !strict))
            lo = mid + 1;
        else
            hi = mid;
    }
    return count + static_cast<std::int64_t>(lo);
}

void ReleaseTruthCaches() { flint_cleanup(); }

TTrueCriticalPoints FindCriticalPoints(long double a, long double b, const TTruthLimits& limits)
{
    TCoreFloatingPoint setting;
    TTrueCriticalPoints truth;
    truth.from_ = a;
    truth.to_ = b;
    if (a < kCosineCut) {
        truth.gap_ = TTruthGap::belowCosineCut;
        truth.from_ = kCosineCut;
        if (b < kCosineCut) {
            truth.from_ = b;
            return truth;
        }
    }
    const long double from = truth.from_;
    CheckTruthLimits(limits);

    // The lattice, x <= -64: counted from its two ends.
    if (from <= kLatticeFrom) {
        if (Lattice().g < 0)
            StopTruth(TTruthGap::unresolved);
        const std::int64_t first = LatticeAt({from, 0}, true);
        const std::int64_t last = LatticeAt({std::min(b, kLatticeFrom), 0}, false);
        if (first <= last) {
            truth.latticeFirst_ = first;
            truth.latticeLast_ = last;
            truth.firstEven_ = first % 2 == 0 ? first : first + 1;
            const std::int64_t lastEven = last % 2 == 0 ? last : last - 1;
            truth.latticeMinima_ = lastEven >= truth.firstEven_ ? (lastEven - truth.firstEven_) / 2 + 1 : 0;
        }
    }

    // The rest by bisection, the pole's neighbourhood and x >= 16 left out.
    const long double pieces[2][2] = {{std::max(from, kLatticeFrom), std::min(b, -kPoleCut)},
                                      {std::max(from, kPoleCut), std::min(b, kRisingFrom)}};
    for (const auto& piece : pieces) {
        if (!(piece[0] <= piece[1]))
            continue;
        std::vector<TRootEnclosure> roots =
            FindDerivativeRoots(ArfOf(piece[0]), ArfOf(piece[1]), kDerivativesOfF, limits);
        for (TRootEnclosure& root : roots) {
            TCriticalPoint point = PlaceCriticalPoint(std::move(root), limits);
            truth.points_.push_back(point);
            if (point.isMinimum)
                truth.minima_.push_back(point);
        }
    }
    return truth;
}

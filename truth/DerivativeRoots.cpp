// The roots of f' on a closed interval: found by bisection on enclosures of
// f' and f'', each proved unique and narrowed by interval Newton, and placed
// as extended reals (docs/critical-points.md).
#include "CriticalPointsArb.h"

void CheckTruthLimits(const TTruthLimits& limits)
{
    if (limits.cancel && limits.cancel->load(std::memory_order_relaxed))
        StopTruth(TTruthGap::cancelled);
    if (limits.deadline != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() > limits.deadline)
        StopTruth(TTruthGap::outOfTime);
}

void NarrowRoot(TRootEnclosure& root, const TDerivatives& d, int bits, const TTruthLimits& limits)
{
    TArb x, m, fm, dx, step, n;
    TArf mid, lo, hi, width, oldWidth;
    slong prec = kPrecision;
    while (!NarrowerThan(root.lower, root.upper, bits)) {
        CheckTruthLimits(limits);
        // Interval Newton: the root r is in X, so r = m - f'(m)/f''(xi) for
        // some xi in X, and r lies in m - f'(m)/f''(X).
        arb_set_interval_arf(x, root.lower, root.upper, prec);
        arf_add(mid, root.lower, root.upper, ARF_PREC_EXACT, ARF_RND_DOWN);
        arf_mul_2exp_si(mid, mid, -1);
        arb_set_arf(m, mid);
        d.first(fm, m, prec);
        d.second(dx, x, prec);
        if (arb_contains_zero(dx))
            StopTruth(TTruthGap::unresolved);
        arb_div(step, fm, dx, prec);
        arb_sub(n, m, step, prec);
        arb_get_interval_arf(lo, hi, n, prec);
        arf_sub(oldWidth, root.upper, root.lower, 64, ARF_RND_UP);
        if (arf_cmp(lo, root.lower) > 0)
            arf_set(root.lower, lo);
        if (arf_cmp(hi, root.upper) < 0)
            arf_set(root.upper, hi);
        // A root was proved to be here; an empty intersection means an
        // enclosure was wrong.
        if (arf_cmp(root.lower, root.upper) > 0)
            StopTruth(TTruthGap::unresolved);
        arf_sub(width, root.upper, root.lower, 64, ARF_RND_UP);
        arf_mul_2exp_si(oldWidth, oldWidth, -1);
        // Less than halved: the precision, not the method, limits it.
        if (arf_cmp(width, oldWidth) > 0) {
            prec *= 2;
            if (prec > kMaxPrecision)
                StopTruth(TTruthGap::unresolved);
        }
    }
}

int CompareRoot(const TRootEnclosure& root, const arf_t q, const TDerivatives& d)
{
    if (arf_cmp(root.upper, q) < 0)
        return -1;
    if (arf_cmp(root.lower, q) > 0)
        return 1;
    // f' rises through a minimum's root and falls through a maximum's: at a
    // minimum, f'(q) > 0 puts q above the root, so the root lies below q.
    const int sign = SignAt(d, q);
    return root.isMinimum ? -sign : sign;
}

std::vector<TRootEnclosure> FindDerivativeRoots(const arf_t lo, const arf_t hi, const TDerivatives& d,
                                                const TTruthLimits& limits)
{
    std::vector<TRootEnclosure> roots;
    struct Piece {
        TArf lo, hi;
    };
    std::vector<Piece> pieces;
    pieces.push_back({TArf(), TArf()});
    arf_set(pieces.back().lo, lo);
    arf_set(pieces.back().hi, hi);
    TArb x, d1, d2;
    while (!pieces.empty()) {
        CheckTruthLimits(limits);
        Piece piece = std::move(pieces.back());
        pieces.pop_back();
        arb_set_interval_arf(x, piece.lo, piece.hi, kPrecision);
        d.first(d1, x, kPrecision);
        if (!arb_contains_zero(d1)) {
            // No root here, if the enclosure is right: it must at least hold
            // the values at both ends.
            const int sign = SignOf(d1);
            if (SignAt(d, piece.lo) != sign || SignAt(d, piece.hi) != sign)
                StopTruth(TTruthGap::unresolved);
            continue;
        }
        d.second(d2, x, kPrecision);
        if (!arb_contains_zero(d2)) {
            // f' strictly monotone here: a root exactly when the ends differ
            // in sign, and then only one.
            const int rising = SignOf(d2);
            const int atLo = SignAt(d, piece.lo);
            const int atHi = SignAt(d, piece.hi);
            if (atLo == 0 || atHi == 0)
                StopTruth(TTruthGap::unresolved);
            if (atLo == atHi)
                continue;
            if (atHi != rising)  // the ends contradict the enclosure of f''
                StopTruth(TTruthGap::unresolved);
            TRootEnclosure root{std::move(piece.lo), std::move(piece.hi), rising > 0};
            NarrowRoot(root, d, kWidthBits, limits);
            roots.push_back(std::move(root));
            continue;
        }
        // Two roots of f' this close would be a double root: not separable.
        if (NarrowerThan(piece.lo, piece.hi, 80))
            StopTruth(TTruthGap::unresolved);
        TArf middle;
        arf_add(middle, piece.lo, piece.hi, ARF_PREC_EXACT, ARF_RND_DOWN);
        arf_mul_2exp_si(middle, middle, -1);
        Piece right{middle, std::move(piece.hi)};
        Piece left{std::move(piece.lo), std::move(middle)};
        pieces.push_back(std::move(right));
        pieces.push_back(std::move(left));
    }
    return roots;
}

TCriticalPoint PlaceCriticalPoint(TRootEnclosure root, const TTruthLimits& limits)
{
    TCriticalPoint point;
    point.isMinimum = root.isMinimum;
    TArb x, c, fc, slope, offset, value;
    TArf centre, lo, hi;
    for (int bits = kWidthBits;; bits += 64) {
        NarrowRoot(root, kDerivativesOfF, bits, limits);
        const slong prec = kPrecision + bits;
        point.x = ExtendedNearest(root.lower);
        if (point.x != ExtendedNearest(root.upper)) {
            if (bits > kMaxPrecision / 2)
                StopTruth(TTruthGap::unresolved);
            continue;
        }
        // f(x*) in the centred form f(c) + f'(X)(X - c): f' is small on X.
        arb_set_interval_arf(x, root.lower, root.upper, prec);
        arf_set(centre, arb_midref(static_cast<arb_srcptr>(x)));
        arb_set_arf(c, centre);
        EncloseF(fc, c, prec);
        EncloseFPrime(slope, x, prec);
        arb_sub(offset, x, c, prec);
        arb_mul(offset, offset, slope, prec);
        arb_add(value, fc, offset, prec);
        arb_get_interval_arf(lo, hi, value, prec);
        point.value = ExtendedNearest(lo);
        if (point.value == ExtendedNearest(hi))
            break;
        if (bits > kMaxPrecision / 2)
            StopTruth(TTruthGap::unresolved);
    }
    point.lower = WideFrom(root.lower, ARF_RND_FLOOR);
    point.upper = WideFrom(root.upper, ARF_RND_CEIL);
    return point;
}

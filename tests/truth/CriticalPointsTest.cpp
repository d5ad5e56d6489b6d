// The critical points of the exact f: every one found, each against an
// independent Newton iteration in MPFR, and wrong enclosures and wrong bounds
// caught.

#include "CriticalPoints.h"
#include "CriticalPointsArb.h"
#include "ExtendedTesting.h"
#include "MpfrReference.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {
void MpfrFromWide(mpfr_t out, TWideReal x)
{
    TMpfr tail(mpfr_get_prec(out));
    mpfr_set_ld(out, x.head, MPFR_RNDN);
    mpfr_set_ld(tail, x.tail, MPFR_RNDN);
    mpfr_add(out, out, tail, MPFR_RNDN);
}

// The checks every critical point must pass against MPFR: the Newton root
// lies in the enclosure, the enclosure is narrower than 1e-30 of it, so x*
// agrees to 30 digits; x and f(x*) are the roots' values rounded to nearest;
// minimum or maximum by the sign of f''.
::testing::AssertionResult AgreesWithMpfr(const TCriticalPoint& point)
{
    TMpfr root, lower, upper, width, value;
    MpfrCriticalPoint(root, point.x);
    MpfrFromWide(lower, point.lower);
    MpfrFromWide(upper, point.upper);
    mpfr_sub(width, upper, lower, MPFR_RNDU);
    mpfr_div(width, width, root, MPFR_RNDU);
    mpfr_abs(width, width, MPFR_RNDU);
    if (mpfr_cmp(lower, root) > 0 || mpfr_cmp(upper, root) < 0)
        return ::testing::AssertionFailure() << "MPFR's root " << MpfrText(root) << " lies outside ["
                                             << MpfrText(lower) << ", " << MpfrText(upper) << "]";
    if (mpfr_cmp_d(width, 1e-30) >= 0)
        return ::testing::AssertionFailure() << "relative width " << MpfrText(width, 5);
    if (mpfr_get_ld(root, MPFR_RNDN) != point.x)
        return ::testing::AssertionFailure() << "x " << Hex(point.x) << ", MPFR " << MpfrText(root);
    MpfrF(value, root, 0);
    if (mpfr_get_ld(value, MPFR_RNDN) != point.value)
        return ::testing::AssertionFailure() << "f(x*) " << Hex(point.value) << ", MPFR " << MpfrText(value);
    MpfrF(value, root, 2);
    if ((mpfr_sgn(static_cast<mpfr_srcptr>(value)) > 0) != point.isMinimum)
        return ::testing::AssertionFailure() << "f'' at x* is " << MpfrText(value, 5);
    return ::testing::AssertionSuccess();
}

std::vector<TCriticalPoint> AllPoints(const TTrueCriticalPoints& truth)
{
    std::vector<TCriticalPoint> points;
    for (std::int64_t i = 0; i < truth.PointCount(); ++i)
        points.push_back(truth.Point(i));
    return points;
}

// Sign changes of f' in MPFR on a fine grid: a sampled count, to set
// beside the proved one where the critical points lie far apart.
int SampledSignChanges(double a, double b, double step)
{
    TMpfr x(200), d(200);
    int changes = 0, previous = 0;
    for (double at = a; at <= b; at += step) {
        mpfr_set_d(x, at, MPFR_RNDN);
        MpfrF(d, x, 1);
        const int sign = mpfr_sgn(static_cast<mpfr_srcptr>(d));
        if (previous != 0 && sign != 0 && sign != previous)
            ++changes;
        if (sign != 0)
            previous = sign;
    }
    return changes;
}
}  // namespace

TEST(CriticalPoints, TheStartIntervalHasThreeMinimaAndTheMaximaBetween)
{
    const TTrueCriticalPoints truth = FindCriticalPoints(0.2L, 12.0L);
    EXPECT_EQ(truth.Gap(), TTruthGap::none);
    ASSERT_EQ(truth.MinimumCount(), 3);
    const std::vector<TCriticalPoint> points = AllPoints(truth);
    ASSERT_EQ(points.size(), 5u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].isMinimum, i % 2 == 0) << i;
        EXPECT_TRUE(AgreesWithMpfr(points[i])) << i;
    }
    const double expected[] = {0.6997050, 6.2464857, 10.8766963};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(static_cast<double>(truth.Minimum(i).x), expected[i], 1e-7);
        EXPECT_TRUE(SameExtended(truth.Minimum(i).x, points[2 * i].x));
    }
}

TEST(CriticalPoints, AcrossThePoleAndOnTheNegativeSide)
{
    struct Case {
        long double a, b;
        int minima;
        int points;
    };
    // f falls on both sides of 0, so only 0.69970 on [-1, 1]; on [-7, -5]
    // the minimum near -2 pi; on [-64, 16] every point against a sampled
    // count of sign changes of f'.
    const Case cases[] = {{-1, 1, 1, 1}, {-7, -5, 1, 1}, {-0.2L, 0.2L, 0, 0}};
    for (const Case& c : cases) {
        const TTrueCriticalPoints truth = FindCriticalPoints(c.a, c.b);
        EXPECT_EQ(truth.MinimumCount(), c.minima) << double(c.a);
        const std::vector<TCriticalPoint> points = AllPoints(truth);
        EXPECT_EQ(static_cast<int>(points.size()), c.points) << double(c.a);
        for (const TCriticalPoint& p : points)
            EXPECT_TRUE(AgreesWithMpfr(p)) << double(c.a);
    }
    const TTrueCriticalPoints wide = FindCriticalPoints(-80, 16);
    const std::vector<TCriticalPoint> points = AllPoints(wide);
    EXPECT_EQ(static_cast<int>(points.size()), SampledSignChanges(-80, 16, 1e-2));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(AgreesWithMpfr(points[i])) << i;
        if (i > 0) {
            EXPECT_NE(points[i].isMinimum, points[i - 1].isMinimum) << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(FindCriticalPoints(-7, -5).Minimum(0).x), -6.2831840, 1e-6);
}

TEST(CriticalPoints, NearTheEndsOfTheExtendedRange)
{
    // f only rises from 16 on, up to where it leaves the 80-bit range.
    EXPECT_EQ(FindCriticalPoints(16, 11356.5L).PointCount(), 0);
    EXPECT_EQ(FindCriticalPoints(11000, 1e4000L).PointCount(), 0);

    // Just above -2^63: about one point per pi, each checked.
    const long double cut = -0x1p63L;
    const TTrueCriticalPoints low = FindCriticalPoints(cut, cut + 64);
    EXPECT_EQ(low.Gap(), TTruthGap::none);
    EXPECT_GE(low.PointCount(), 20);
    EXPECT_LE(low.PointCount(), 21);
    for (std::int64_t i = 0; i < low.PointCount(); ++i)
        EXPECT_TRUE(AgreesWithMpfr(low.Point(i))) << i;

    // Below it the program's f is -0, not this f: left out, and said so.
    const TTrueCriticalPoints across = FindCriticalPoints(-1e19L, cut + 10);
    EXPECT_EQ(across.Gap(), TTruthGap::belowCosineCut);
    EXPECT_TRUE(SameExtended(across.From(), cut));
    const TTrueCriticalPoints below = FindCriticalPoints(-1e4000L, -1e1000L);
    EXPECT_EQ(below.Gap(), TTruthGap::belowCosineCut);
    EXPECT_EQ(below.PointCount(), 0);
}

TEST(CriticalPoints, TenMillionWideIntervalCountedFromTheLattice)
{
    // f = -30 cos x + (below 1e-20) there: one minimum near each 2 pi k in
    // [-1e7, -1], k = -1 .. -floor(1e7 / 2 pi).
    TMpfr ratio, pi;
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_d(ratio, 1e7, MPFR_RNDN);
    mpfr_div(ratio, ratio, pi, MPFR_RNDN);
    mpfr_div_ui(ratio, ratio, 2, MPFR_RNDN);
    const long expected = mpfr_get_si(ratio, MPFR_RNDD);
    EXPECT_EQ(expected, 1591549);
    // And the maxima near (2k + 1) pi: from -pi down to -floor(1e7/pi) pi.
    mpfr_mul_ui(ratio, ratio, 2, MPFR_RNDN);
    const long points = mpfr_get_si(ratio, MPFR_RNDD);

    const TTrueCriticalPoints truth = FindCriticalPoints(-1e7L, -1);
    EXPECT_EQ(truth.MinimumCount(), expected);
    EXPECT_EQ(truth.PointCount(), points);
    // A sample, from both ends and from both sides of x = -64; the last ten
    // (-2 pi k for k = 1 .. 10) lie above -64 and are bisected. Below -64,
    // f(x*) = -30 - (below 1e-33): -30 in 80 bits.
    for (std::int64_t i : {std::int64_t(0), std::int64_t(1), std::int64_t(777777), expected - 12, expected - 11,
                           expected - 10, expected - 1}) {
        const TCriticalPoint p = truth.Minimum(i);
        EXPECT_TRUE(AgreesWithMpfr(p)) << i;
        if (i < expected - 10) {
            EXPECT_TRUE(SameExtended(p.value, -30.0L)) << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(truth.Minimum(expected - 1).x), -6.2831849, 1e-7);
    EXPECT_NEAR(static_cast<double>(truth.Minimum(0).x), -2 * M_PI * expected, 1e-6);
}

TEST(CriticalPoints, MinimaWithinARange)
{
    const TTrueCriticalPoints truth = FindCriticalPoints(-1000, 12);
    const auto count = [&](long double lo, long double hi) {
        const TTrueCriticalPoints::Range r = truth.MinimaWithin({lo, 0}, {hi, 0});
        return r.last - r.first;
    };
    EXPECT_EQ(count(0.2L, 12), 3);
    EXPECT_EQ(count(0.69970L, 0.69971L), 1);
    EXPECT_EQ(count(0.6998L, 6.2L), 0);
    EXPECT_EQ(count(-1000, -1), 159);
    // 5 of the lattice (m = -22 .. -30), 10 bisected below 0, 3 above.
    EXPECT_EQ(count(-100, 12), 5 + 10 + 3);
    // Ends given exactly as a sum: the extended x* of the first minimum, and
    // 1e-19 on either side of it (half its ulp is 2.7e-20).
    const TCriticalPoint first = truth.Minimum(truth.MinimaWithin({0.2L, 0}, {1, 0}).first);
    const TTrueCriticalPoints::Range at = truth.MinimaWithin({first.x, -1e-19L}, {first.x, 1e-19L});
    EXPECT_EQ(at.last - at.first, 1);
    // A lattice point likewise.
    const TTrueCriticalPoints::Range lattice = truth.MinimaWithin({-1000, 0}, {-995, 0});
    ASSERT_EQ(lattice.last - lattice.first, 1);
    const TCriticalPoint near = truth.Minimum(lattice.first);
    const TTrueCriticalPoints::Range tight = truth.MinimaWithin({near.x, -1e-15L}, {near.x, 1e-15L});
    EXPECT_EQ(tight.first, lattice.first);
    EXPECT_EQ(tight.last, lattice.last);

    // An end given as a sum whose parts are far larger than it, as the
    // bracket [x - h, x + h] of a far x and a wide h gives: x + h = -100.53..
    // from x near -2^40. Rounded to double, each part alone would be off by up
    // to 1.2e-4; the count follows the exact sum, k 2^-23 from the lattice
    // minimum near -32 pi (k != 0: on one side of it).
    const TTrueCriticalPoints::Range m32 = truth.MinimaWithin({-101, 0}, {-100, 0});
    ASSERT_EQ(m32.last - m32.first, 1);
    const long double xStar = truth.Minimum(m32.first).x;
    for (long double tail : {0x1p40L, 0x1p40L + 0x1p-14L, 0x1p39L + 0x1.8p-15L}) {
        for (int k = -1000; k <= 1000; k += 9) {
            // xStar - tail rounds to the ulp of tail's size (at most 2^-24
            // off); the k steps of 2^-23 keep head + tail on k's side.
            const long double head = (xStar - tail) + k * 0x1p-23L;
            const std::int64_t expected = m32.first + (k > 0 ? 1 : 0);
            EXPECT_EQ(truth.MinimaBelow({head, tail}, false), expected) << double(tail) << ' ' << k;
            EXPECT_EQ(truth.MinimaBelow({head, tail}, true), expected) << double(tail) << ' ' << k;
        }
    }
}

TEST(CriticalPoints, EveryRootAgainstItsOwnEndsAndPointsInside)
{
    // Where q lies inside a root's enclosure only the sign of f' at q places
    // the root: at a minimum f'(q) > 0 puts q above it, at a maximum below.
    // Each critical point of [-200, 12], bisected and from the lattice, is
    // compared with its enclosure's two ends and seven points strictly
    // between them; MPFR's Newton root says which side is right. The minima
    // between a minimum's own ends are that minimum and no other.
    const TTrueCriticalPoints truth = FindCriticalPoints(-200, 12);
    ASSERT_GT(truth.PointCount(), 60);
    int insideLattice = 0;
    for (std::int64_t i = 0; i < truth.PointCount(); ++i) {
        const TCriticalPoint p = truth.Point(i);
        TMpfr root, at;
        MpfrCriticalPoint(root, p.x);
        // The enclosure the truth compares with: the lattice's own below -64,
        // else the point's, as its extended pairs.
        TRootEnclosure enclosure{TArf(), TArf(), p.isMinimum};
        const bool lattice = p.x < -64;
        if (lattice) {
            TMpfr m;
            mpfr_const_pi(m, MPFR_RNDN);
            mpfr_div(m, root, m, MPFR_RNDN);
            enclosure = LatticeEnclosure(mpfr_get_si(m, MPFR_RNDN), Lattice());
            ASSERT_EQ(enclosure.isMinimum, p.isMinimum) << i;
        } else {
            ArfFromWide(enclosure.lower, p.lower);
            ArfFromWide(enclosure.upper, p.upper);
        }
        TArf width, q;
        arf_sub(width, enclosure.upper, enclosure.lower, ARF_PREC_EXACT, ARF_RND_DOWN);
        for (int eighth = 0; eighth <= 8; ++eighth) {
            arf_mul_si(q, width, eighth, ARF_PREC_EXACT, ARF_RND_DOWN);
            arf_mul_2exp_si(q, q, -3);
            arf_add(q, q, enclosure.lower, ARF_PREC_EXACT, ARF_RND_DOWN);
            arf_get_mpfr(at, q, MPFR_RNDN);
            ASSERT_EQ(mpfr_prec_t(arf_bits(q)) <= mpfr_get_prec(at), true) << "q is not exact in MPFR";
            const int expected = mpfr_cmp(root, at) < 0 ? -1 : 1;
            EXPECT_EQ(CompareRoot(enclosure, q, kDerivativesOfF), expected)
                << "point " << i << " at " << MpfrText(root) << ", q at eighth " << eighth;
            // The same through the count of minima, for q rounded to two
            // extended reals, where that stays in the enclosure.
            const TWideReal wide = WideFrom(q, ARF_RND_DOWN);
            TArf back;
            ArfFromWide(back, wide);
            if (p.isMinimum && arf_cmp(back, enclosure.lower) >= 0) {
                insideLattice += lattice && arf_cmp(back, enclosure.lower) > 0;
                arf_get_mpfr(at, back, MPFR_RNDN);
                const int side = mpfr_cmp(root, at) < 0 ? -1 : 1;
                EXPECT_EQ(CompareRoot(enclosure, back, kDerivativesOfF), side) << i << ' ' << eighth;
                const std::int64_t below = truth.MinimaBelow(wide, false);
                EXPECT_EQ(truth.MinimaBelow(wide, true), below) << i << ' ' << eighth;
                const TTrueCriticalPoints::Range own = truth.MinimaWithin(wide, wide);
                EXPECT_EQ(own.last - own.first, 0) << i << ' ' << eighth;
                // p is the last minimum at or below q, or the first above.
                const std::int64_t index = side < 0 ? below - 1 : below;
                ASSERT_TRUE(index >= 0 && index < truth.MinimumCount()) << i << ' ' << eighth;
                EXPECT_TRUE(SameExtended(truth.Minimum(index).x, p.x)) << i << ' ' << eighth;
            }
        }
        if (p.isMinimum) {
            const TTrueCriticalPoints::Range own = truth.MinimaWithin(p.lower, p.upper);
            ASSERT_EQ(own.last - own.first, 1) << "point " << i << " at " << MpfrText(root);
            EXPECT_TRUE(SameExtended(truth.Minimum(own.first).x, p.x)) << i;
        }
    }
    // The lattice's windows are wide enough for points strictly inside.
    EXPECT_GT(insideLattice, 0);
}

TEST(CriticalPoints, LimitsStopTheWork)
{
    std::atomic<bool> cancel{true};
    TTruthLimits limits;
    limits.cancel = &cancel;
    try {
        FindCriticalPoints(0.2L, 12, limits);
        ADD_FAILURE() << "no stop";
    } catch (const TTruthStopped& stopped) {
        EXPECT_EQ(stopped.gap, TTruthGap::cancelled);
    }
    limits = {};
    limits.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    try {
        FindCriticalPoints(0.2L, 12, limits);
        ADD_FAILURE() << "no stop";
    } catch (const TTruthStopped& stopped) {
        EXPECT_EQ(stopped.gap, TTruthGap::outOfTime);
    }
}

// --- wrong enclosures and wrong bounds ------------------------------------------

namespace {
// A fake f' with two roots 2e-9 apart near 1, hidden between any two points
// that a sampling would take: (x - 1)^2 - 1e-18.
void FakeFirst(arb_t out, const arb_t x, slong prec)
{
    TArb t, d;
    arb_sub_ui(t, x, 1, prec);
    arb_sqr(t, t, prec);
    arb_set_d(d, 1e-18);
    arb_sub(out, t, d, prec);
}

void FakeSecond(arb_t out, const arb_t x, slong prec)
{
    arb_sub_ui(out, x, 1, prec);
    arb_mul_2exp_si(out, out, 1);
}

// The same functions, but each "enclosure" only the value at the ball's
// centre: what sampling would give.
void CentreOnly(TEnclosureFunction f, arb_t out, const arb_t x, slong prec)
{
    TArb centre;
    arb_set_arf(centre, arb_midref(x));
    f(out, centre, prec);
}
void FakeFirstAtCentre(arb_t out, const arb_t x, slong prec) { CentreOnly(FakeFirst, out, x, prec); }
void FakeSecondAtCentre(arb_t out, const arb_t x, slong prec) { CentreOnly(FakeSecond, out, x, prec); }

// f'' with its sign turned: an enclosure that contradicts f' at the ends.
void WrongSecond(arb_t out, const arb_t x, slong prec)
{
    EncloseFSecond(out, x, prec);
    arb_neg(out, out);
}

std::vector<double> RootsOf(const TDerivatives& d, double lo, double hi)
{
    TArf l, h;
    arf_set_d(l, lo);
    arf_set_d(h, hi);
    std::vector<double> roots;
    for (const TRootEnclosure& r : FindDerivativeRoots(l, h, d, {}))
        roots.push_back(arf_get_d(r.lower, ARF_RND_NEAR));
    return roots;
}

// What the tests above demand of a search: the roots of (x - 1)^2 - 1e-18.
::testing::AssertionResult FindsTheHiddenPair(const std::vector<double>& roots)
{
    if (roots.size() == 2 && std::fabs(roots[0] - (1 - 1e-9)) < 1e-15 && std::fabs(roots[1] - (1 + 1e-9)) < 1e-15)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << roots.size() << " roots";
}
}  // namespace

TEST(CriticalPoints, AWrongEnclosureIsCaught)
{
    // The enclosures find the pair that no grid of steps above 2e-9 sees.
    EXPECT_TRUE(FindsTheHiddenPair(RootsOf({FakeFirst, FakeSecond}, -3, 7)));
    // Values at the centres only (a sampling in disguise) miss it, or stop,
    // and the check above says so.
    std::vector<double> sampled;
    try {
        sampled = RootsOf({FakeFirstAtCentre, FakeSecondAtCentre}, -3, 7);
    } catch (const TTruthStopped&) {
    }
    EXPECT_FALSE(FindsTheHiddenPair(sampled));
    // An f'' whose sign contradicts f' at a piece's ends stops the search
    // instead of giving a point.
    try {
        RootsOf({EncloseFPrime, WrongSecond}, 0.25, 16);
        ADD_FAILURE() << "not caught";
    } catch (const TTruthStopped& stopped) {
        EXPECT_EQ(stopped.gap, TTruthGap::unresolved);
    }
}

TEST(CriticalPoints, TheRegionsFreeOfCriticalPointsHoldAndWrongOnesFail)
{
    EXPECT_TRUE(VerifyPoleRegion(0.25));
    EXPECT_FALSE(VerifyPoleRegion(0.8));  // would hide the minimum at 0.69970
    EXPECT_TRUE(VerifyRisingRegion(16));
    EXPECT_FALSE(VerifyRisingRegion(10));  // would hide the one at 10.87670
}

TEST(CriticalPoints, TheLatticeBoundHoldsAndWrongOnesFail)
{
    TLatticeBound bound{};
    ASSERT_TRUE(LatticeBound(-64, bound));
    EXPECT_LT(bound.g, 1e-33);
    EXPECT_TRUE(VerifyLatticeBoundOnShells(-64, bound));
    // A bound ten times too small fails on the shells.
    TLatticeBound tooSmall = bound;
    tooSmall.g /= 10;
    EXPECT_FALSE(VerifyLatticeBoundOnShells(-64, tooSmall));
    // From -50 on, the windows m pi +- tau are wider than 1e-30 of x.
    TLatticeBound from50{};
    EXPECT_FALSE(LatticeBound(-50, from50));
    // Windows made too narrow leave the true points outside: MPFR's roots
    // fall out of the enclosures next to -64.
    TLatticeBound narrow = bound;
    narrow.tau /= 1000;
    int outside = 0;
    for (std::int64_t m = -21; m >= -40; --m) {
        const TRootEnclosure r = LatticeEnclosure(m, narrow);
        TMpfr root, lo, hi;
        MpfrCriticalPoint(root, arf_get_d(r.lower, ARF_RND_NEAR));
        arf_get_mpfr(lo, r.lower, MPFR_RNDD);
        arf_get_mpfr(hi, r.upper, MPFR_RNDU);
        if (mpfr_cmp(root, lo) < 0 || mpfr_cmp(root, hi) > 0)
            ++outside;
        const TRootEnclosure right = LatticeEnclosure(m, bound);
        arf_get_mpfr(lo, right.lower, MPFR_RNDD);
        arf_get_mpfr(hi, right.upper, MPFR_RNDU);
        EXPECT_TRUE(mpfr_cmp(root, lo) >= 0 && mpfr_cmp(root, hi) <= 0) << m;
    }
    EXPECT_GT(outside, 0);
}

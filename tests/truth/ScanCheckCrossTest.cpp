// The check of a scan against an independent reference: every verdict of
// CheckScan (found, missed, made by rounding, the pole) decided again from
// GNU MPFR alone (MpfrCriticalPoints.h), on chosen cases and on a seeded run
// of random scans drawn to hit the edges. The reference judges each line on
// the bracket the scan narrowed, [xLeft, xRight]: it holds the pole when it
// holds 0; the signs of f' at its two ends say, by the intermediate value
// theorem, that it holds a critical point of the kind they show, and the
// bisected list of true minima must agree with them; it found the true
// minimum it holds nearest xmin unless an earlier line did. The truth's
// minima in each line's exact bracket around its centre, [centre - h,
// centre + h] as head + tail, are compared too: those ends, unlike the
// rounded ones, fall inside a minimum's enclosure.

#include "CriticalPoints.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "MpfrCriticalPoints.h"
#include "ScanCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct TScanCase {
    long double a, b, h, eps;
};

std::string Describe(const TScanCase& c)
{
    std::ostringstream text;
    text << "a = " << Hex(c.a) << ", b = " << Hex(c.b) << ", h = " << Hex(c.h) << ", eps = " << Hex(c.eps);
    return text.str();
}

struct TScanRun {
    std::vector<FoundMinimum> lines;
    long double walkedTo = 0;
};

// The scan as the window runs it; one that fails (f's pole hit exactly, say)
// keeps its lines and is checked up to its last centre.
TScanRun Scan(const TScanCase& c)
{
    TScanRun run;
    try {
        FindMinima(
            c.a, c.b, c.h, c.eps, [](const std::string&) {}, {},
            [&](const FoundMinimum& found) { run.lines.push_back(found); });
        run.walkedTo = c.b;
    } catch (...) {
        run.walkedTo = run.lines.empty() ? c.a : std::max(c.a, run.lines.back().centre);
    }
    return run;
}

// What the reference says of a run: a verdict per line in CheckScan's terms.
struct TExpected {
    std::vector<TBracketCheck> brackets;
    std::int64_t trueCount = 0, foundCount = 0, missedCount = 0;
    std::vector<long double> missed;
    long double numberedFrom = 0;
};

// Whether x* lies in the closed [lo, hi] (exact ends).
bool Holds(const TMpfrCriticalPoint& p, mpfr_srcptr lo, mpfr_srcptr hi) { return !p.AtOrBelow(lo) && p.AtOrBelow(hi); }

// Of the minima first .. last - 1, the one nearest x (the lower on a tie),
// the distances exact.
std::size_t NearestOf(const std::vector<TMpfrCriticalPoint>& minima, std::size_t first, std::size_t last, long double x)
{
    std::size_t best = first;
    TMpfrValue bestDistance, distance;
    for (std::size_t i = first; i < last; ++i) {
        mpfr_sub(distance, MpfrExact(minima[i].x), MpfrExact(x), MPFR_RNDN);
        mpfr_abs(distance, distance, MPFR_RNDN);
        if (i == first || mpfr_cmp(distance, bestDistance) < 0) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

::testing::AssertionResult ExpectedVerdicts(long double a, const TScanRun& run, TExpected& out)
{
    long double from = a, to = std::max(a, run.walkedTo);
    for (const FoundMinimum& line : run.lines) {
        from = std::min(from, line.xLeft);
        to = std::max(to, line.xRight);
    }
    out.numberedFrom = from;
    const std::vector<TMpfrCriticalPoint> points = MpfrCriticalPoints(from, to);
    std::vector<TMpfrCriticalPoint> minima;
    for (const TMpfrCriticalPoint& p : points)
        if (p.isMinimum)
            minima.push_back(p);
    std::vector<bool> found(minima.size());
    std::int64_t foundOutside = 0;
    const TMpfrValue checkedFrom = MpfrExact(a), checkedTo = MpfrExact(std::max(a, run.walkedTo));
    for (const FoundMinimum& line : run.lines) {
        const TMpfrValue lo = MpfrExact(line.xLeft), hi = MpfrExact(line.xRight);
        const bool pole = line.xLeft <= 0 && 0 <= line.xRight;
        std::size_t first = minima.size(), last = 0;
        int heldMinima = 0, heldMaxima = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (Holds(points[i], lo, hi))
                ++(points[i].isMinimum ? heldMinima : heldMaxima);
        for (std::size_t i = 0; i < minima.size(); ++i)
            if (Holds(minima[i], lo, hi)) {
                first = std::min(first, i);
                last = i + 1;
            }
        if (!pole) {
            // Where f' is continuous its roots alternate between minima and
            // maxima: the signs at the ends say which kind is one ahead.
            const int signLo = MpfrFPrimeSign(lo), signHi = MpfrFPrimeSign(hi);
            if (heldMinima - heldMaxima != (signHi - signLo) / 2)
                return ::testing::AssertionFailure()
                       << "the reference's points contradict the signs of f' (" << signLo << ", " << signHi
                       << ") at the ends of [" << Hex(line.xLeft) << ", " << Hex(line.xRight) << "]";
        }
        TBracketCheck expected;
        if (last > first) {
            const std::size_t nearest = NearestOf(minima, first, last, line.xmin);
            if (!found[nearest]) {
                found[nearest] = true;
                expected.verdict = TBracketVerdict::found;
                expected.minimumNumber = static_cast<std::int64_t>(nearest);
                ++out.foundCount;
                if (!Holds(minima[nearest], checkedFrom, checkedTo))
                    ++foundOutside;
            } else if (!pole) {
                expected.minimumNumber = static_cast<std::int64_t>(nearest);
            }
        } else if (!pole && !minima.empty()) {
            expected.minimumNumber = static_cast<std::int64_t>(NearestOf(minima, 0, minima.size(), line.xmin));
        }
        if (pole)
            expected.verdict = TBracketVerdict::pole;
        if (expected.minimumNumber >= 0 && expected.verdict != TBracketVerdict::found)
            expected.minimumX = minima[static_cast<std::size_t>(expected.minimumNumber)].x;
        out.brackets.push_back(expected);
    }
    std::int64_t inside = 0, foundInside = 0;
    for (std::size_t i = 0; i < minima.size(); ++i) {
        if (!Holds(minima[i], checkedFrom, checkedTo))
            continue;
        ++inside;
        if (found[i])
            ++foundInside;
        else
            out.missed.push_back(minima[i].x);
    }
    out.trueCount = inside + foundOutside;
    out.missedCount = inside - foundInside;
    return ::testing::AssertionSuccess();
}

const char* Name(TBracketVerdict v)
{
    return v == TBracketVerdict::found ? "found" : v == TBracketVerdict::pole ? "pole" : "rounding";
}

// CheckScan's verdicts on a case against the reference's, line by line.
::testing::AssertionResult AgreesWithReference(const TScanCase& c)
{
    const TScanRun run = Scan(c);
    TExpected expected;
    if (auto made = ExpectedVerdicts(c.a, run, expected); !made)
        return made << "\n  " << Describe(c);
    const TScanCheck check = CheckScan(c.a, run.walkedTo, run.lines);
    std::ostringstream fault;
    if (check.gap != TTruthGap::none)
        fault << "\n  gap " << int(check.gap);
    if (!SameExtended(check.numberedFrom, expected.numberedFrom))
        fault << "\n  minima numbered from " << Hex(check.numberedFrom) << ", not " << Hex(expected.numberedFrom);
    for (std::size_t i = 0; i < run.lines.size() && i < check.brackets.size(); ++i) {
        const TBracketCheck& got = check.brackets[i];
        const TBracketCheck& want = expected.brackets[i];
        if (got.verdict != want.verdict || got.minimumNumber != want.minimumNumber ||
            !SameExtended(got.minimumX, want.minimumX))
            fault << "\n  line " << i + 1 << " [" << Hex(run.lines[i].xLeft) << ", " << Hex(run.lines[i].xRight)
                  << "] xmin " << Hex(run.lines[i].xmin) << ": " << Name(got.verdict) << " " << got.minimumNumber
                  << " " << Hex(got.minimumX) << ", reference " << Name(want.verdict) << " " << want.minimumNumber
                  << " " << Hex(want.minimumX);
    }
    if (check.brackets.size() != run.lines.size())
        fault << "\n  " << check.brackets.size() << " verdicts for " << run.lines.size() << " lines";
    if (check.trueCount != expected.trueCount || check.foundCount != expected.foundCount ||
        check.missedCount != expected.missedCount)
        fault << "\n  true/found/missed " << check.trueCount << "/" << check.foundCount << "/" << check.missedCount
              << ", reference " << expected.trueCount << "/" << expected.foundCount << "/" << expected.missedCount;
    for (std::size_t i = 0; i < expected.missed.size() && i < check.missed.size(); ++i)
        if (!SameExtended(check.missed[i].x, expected.missed[i]))
            fault << "\n  missed " << Hex(check.missed[i].x) << ", reference " << Hex(expected.missed[i]);
    if (check.missed.size() != expected.missed.size())
        fault << "\n  " << check.missed.size() << " missed listed, reference " << expected.missed.size();

    // The truth's minima in the exact bracket around each line's centre, and
    // around the first centre, a, whether a line or not.
    std::vector<long double> centres{c.a};
    for (const FoundMinimum& line : run.lines)
        centres.push_back(line.centre);
    {
        long double from = c.a, to = std::max(c.a, run.walkedTo);
        for (long double centre : centres) {
            from = std::min(from, centre - c.h * 2);
            to = std::max(to, centre + c.h * 2);
        }
        const TTrueCriticalPoints truth = FindCriticalPoints(from, to);
        std::vector<TMpfrCriticalPoint> minima;
        for (const TMpfrCriticalPoint& p : MpfrCriticalPoints(from, to))
            if (p.isMinimum)
                minima.push_back(p);
        for (long double centre : centres) {
            const TTrueCriticalPoints::Range held = truth.MinimaWithin({centre, -c.h}, {centre, c.h});
            const TMpfrValue lo = MpfrExact(centre, -c.h), hi = MpfrExact(centre, c.h);
            std::int64_t first = -1, count = 0;
            for (std::size_t i = 0; i < minima.size(); ++i)
                if (Holds(minima[i], lo, hi)) {
                    first = first < 0 ? std::int64_t(i) : first;
                    ++count;
                }
            if (held.last - held.first != count || (count > 0 && held.first != first))
                fault << "\n  the exact bracket " << Hex(centre) << " -+ h holds minima " << held.first << " .. "
                      << held.last - 1 << ", reference " << first << " .. " << first + count - 1;
        }
    }
    if (fault.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(c) << fault.str();
}

// The extended real k spacings from x, in x's binade.
long double Spacings(long double x, long double k) { return x + k * std::ldexp(1.0L, std::ilogb(x) - 63); }

// x* of a minimum, rounded, from the reference: the three of [0,2; 12] and
// three of the lattice far below 0.
std::vector<TMpfrCriticalPoint> ChosenMinima()
{
    std::vector<TMpfrCriticalPoint> chosen;
    for (const TMpfrCriticalPoint& p : MpfrCriticalPoints(0.2L, 12))
        if (p.isMinimum)
            chosen.push_back(p);
    for (std::int64_t m : {std::int64_t(-320), std::int64_t(-318310), std::int64_t(-318309886184)})
        chosen.push_back(MpfrLatticePoint(m));
    return chosen;
}

// A step that puts an exact end of the first centre's bracket, a -+ h, within
// a spacing of h of x* itself (inside x*'s enclosure, as a rule): h = |a -
// x*|, with a k spacings above x* (its lower end) or below (its upper end).
TScanCase EndInsideTheEnclosure(const TMpfrCriticalPoint& p, int k, int centres, long double eps)
{
    const long double a = Spacings(p.x, k);
    TMpfrValue h = MpfrExact(a);
    mpfr_sub(h, h, p.lo, MPFR_RNDN);
    const long double step = std::fabs(mpfr_get_ld(h, MPFR_RNDN));
    return {a, a + step * centres, step, eps};
}
}  // namespace

TEST(ScanCheckCross, ChosenCasesAgreeWithTheReference)
{
    const std::vector<TScanCase> cases = {
        // The start texts, and h = 1 there: brackets [0,2; 2,2] and [5,2;
        // 7,2], neither the pole; 10,8767 missed.
        {0.2L, 12, 0.001L, 0.00001L},
        {0.2L, 12, 1, 0.00001L},
        // [0,0001; 2], h = 0,7: its one line finds 0,6997.
        {0.0001L, 2, 0.7L, 0.00001L},
        // [-1; 1], h = 0,1: the first line's bracket holds 0, the pole.
        {-1, 1, 0.1L, 0.00001L},
        // A bracket that holds the pole and 0,6997: both named.
        {-0.3L, 2, 1, 0.00001L},
        {-70, 16, 3, 0.00001L},
        // Steps of about one spacing at x* = 0,6997050 and 10,8766963: no
        // line's own bracket holds x*, though [xmin - h, xmin + h] of one
        // holds 0,6997050 and another lies below 10,8766963.
        {0xb.31fdd4ddb887f47p-4L, 0xb.31fdd4ddb887f6fp-4L, 0x8.96e503689814384p-67L, 1},
        {0xa.e06f2b6d3ff99cp+0L, 0xa.e06f2b6d3ff99e8p+0L, 0xb.122d3f0c90020d2p-63L, 1},
        // A step below the rounding at 6,2464857: 96 lines, one minimum.
        {6.2464857L, 6.2464858L, 0.00000000001L, 0.00001L},
        // The first bracket ends at 0 within a spacing, from either side.
        {-1 + 0x1p-64L, 5, 1, 0.00001L},
        {0.75L - 0x1p-65L, 5, 0.75L, 0.00001L},
        {0.75L + 0x1p-65L, 5, 0.75L, 0.00001L},
        // Random scans that disagreed before the check judged the scan's own
        // brackets and CompareRoot was mended: a line with |xmin| < h called
        // the pole; one whose bracket [0x...f59, 0x...f5d] lies above x*
        // called its finder; one whose bracket [0x...9d2, 0x...9d6] holds x*
        // called rounding; an exact bracket around a centre near -1005 whose
        // end lies inside x*'s enclosure counted without it.
        {0x9.96eedc68761350ap-5L, 0xc.227f78acfa2fep+0L, 0x8.7df4968769f5466p-3L, 1},
        {0xb.31fdd4ddb887f5bp-4L, 0xb.31fdd4ddb887f74p-4L, 0x8.4b7281b44c0a1c1p-66L, 1},
        {0xa.e06f2b6d3ff99ccp+0L, 0xa.e06f2b6d3ff99f1p+0L, 0x8p-62L, 1},
        {-0xf.b53d14aa9c2f2c4p+6L, -0xf.b53d14aa9c2f2bap+6L, 0x8.282013467bb36ffp-56L, 0},
    };
    for (const TScanCase& c : cases)
        EXPECT_TRUE(AgreesWithReference(c));
    // Exact ends inside the enclosure of each chosen minimum.
    for (const TMpfrCriticalPoint& p : ChosenMinima())
        for (int k : {1, 2, -1})
            EXPECT_TRUE(AgreesWithReference(EndInsideTheEnclosure(p, k, 20, 1)));
}

TEST(ScanCheckCross, RandomScansAgreeWithTheReference)
{
    // Seeded, so that a disagreement can be run again; each one is printed
    // with its case in hex, to be kept in the table above.
    std::mt19937_64 random(20261218);
    const auto uniform = [&](long double lo, long double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(random);
    };
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<TMpfrCriticalPoint> chosen = ChosenMinima();
    const long double epsilons[] = {0.00001L, 0.001L, 0.1L, 1, 0};
    constexpr int kScans = 10000;
    int disagreements = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kScans; ++n) {
        TScanCase c{};
        c.eps = epsilons[pick(4)];
        const int kind = pick(10);
        if (kind < 3) {
            // Coarse steps: beside 0 on either side, across it, across the
            // start interval.
            c.h = uniform(0.3L, 3);
            switch (pick(4)) {
            case 0:
                c.a = uniform(-14, -1), c.b = uniform(c.a + 0.1L, -0.001L);
                break;
            case 1:
                c.a = uniform(0.001L, 3), c.b = uniform(c.a + 0.1L, 14);
                break;
            case 2:
                c.a = uniform(-8, -0.001L), c.b = uniform(0.001L, 8);
                break;
            default:
                c.a = uniform(0, 0.69L), c.b = uniform(11, 14);
            }
        } else if (kind < 4) {
            // The first bracket ends within a few spacings of x = 0, or the
            // walk crosses 0 at a step far below 1.
            c.h = uniform(0.3L, 3);
            const int k = pick(7) - 3;
            switch (pick(3)) {
            case 0:
                c.a = Spacings(-c.h, k), c.b = c.a + uniform(0.5L, 8);
                break;
            case 1:
                c.a = Spacings(c.h, k), c.b = c.a + uniform(0.5L, 8);
                break;
            default:
                c.h = std::ldexp(uniform(1, 4), -pick(50) - 20);
                c.a = -c.h * uniform(0.5L, 6), c.b = c.a + c.h * uniform(2, 12);
            }
        } else if (kind < 7) {
            // Steps of 1 to 4 spacings at a minimum, near it.
            const TMpfrCriticalPoint& p = chosen[static_cast<std::size_t>(pick(int(chosen.size())))];
            c.h = Spacings(p.x, uniform(1, 4)) - p.x;
            if (pick(2) == 0)
                c.h = std::ldexp(uniform(1, 4), std::ilogb(p.x) - 63);
            c.a = Spacings(p.x, -pick(60));
            c.b = Spacings(c.a, 4 + pick(80));
            c.eps = pick(2) == 0 ? 1 : 0;
        } else if (kind < 8) {
            // An exact end inside a minimum's enclosure.
            const TMpfrCriticalPoint& p = chosen[static_cast<std::size_t>(pick(int(chosen.size())))];
            c = EndInsideTheEnclosure(p, pick(2) == 0 ? 1 + pick(4) : -1 - pick(4), 4 + pick(30), pick(2));
        } else {
            // Ordinary ones.
            c.a = uniform(-100, 25);
            c.b = c.a + uniform(0.5L, 15);
            c.h = std::exp(uniform(std::log(0.001L), std::log(1.5L)));
        }
        const ::testing::AssertionResult agrees = AgreesWithReference(c);
        if (!agrees) {
            ++disagreements;
            ADD_FAILURE() << "scan " << n << ": " << agrees.message();
            if (disagreements >= 20)
                break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d random scans cross-checked in %.1f s, %d disagreed\n", kScans, seconds, disagreements);
    EXPECT_EQ(disagreements, 0);
}

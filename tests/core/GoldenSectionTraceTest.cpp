// The trace of one minimum's search: the scan's brackets searched again with
// an observer give the scan's xmin bit for bit, pass by pass; and the
// reference minimum that it is judged against.

#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "GoldenSectionTrace.h"
#include "Objective.h"
#include "ReferenceMinimum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// x* by plain bisection of e^x (x - 3) + 30 x^4 sin x, which is f' times x^4,
// at 320 bits, to `digits` significant digits.
std::string BisectedMinimum(const char* lo, const char* hi, int digits);

namespace {
// x* of the bracket [6.245, 6.247], rounded to 80 bits.
const long double kStar = 6.24648573402406837834L;

std::vector<FoundMinimum> Minima(long double a, long double b, long double h, long double eps)
{
    std::vector<FoundMinimum> found;
    FindMinima(a, b, h, eps, [](const std::string&) {}, {},
               [&](const FoundMinimum& minimum) { found.push_back(minimum); });
    return found;
}

TEST(GoldenSectionTrace, GivesTheScansXminPassByPass)
{
    const struct {
        const char* name;
        long double a, b, h, eps;
        std::size_t minima;
    } cases[] = {
        {"start texts", 0.2L, 12, 0.001L, 0.00001L, 3},
        {"eps 0", 0.2L, 12, 0.001L, 0, 3},
        {"eps 0.01", 0.2L, 12, 0.001L, 0.01L, 3},
        {"wide brackets", 0.2L, 12, 0.05L, 0.00001L, 3},
        {"negative", -7, -5, 0.01L, 0.00001L, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FoundMinimum> found = Minima(c.a, c.b, c.h, c.eps);
        ASSERT_EQ(found.size(), c.minima);
        for (const FoundMinimum& minimum : found) {
            const GoldenSectionTrace trace = TraceGoldenSection(minimum, c.eps);
            EXPECT_TRUE(SameExtended(trace.xmin, minimum.xmin));
            // The bracket as the scan judged it.
            EXPECT_TRUE(SameExtended(trace.xLeft, minimum.xLeft));
            EXPECT_TRUE(SameExtended(trace.xRight, minimum.xRight));
            EXPECT_LT(trace.fCentre, trace.fLeft);
            EXPECT_LT(trace.fCentre, trace.fRight);
            ASSERT_GE(trace.states.size(), 2u);
            EXPECT_EQ(trace.states.front().lo, minimum.xLeft);
            EXPECT_EQ(trace.states.front().hi, minimum.xRight);
            // Every pass keeps the part that the values before it chose, and
            // the search ends at the first width below eps.
            for (std::size_t n = 1; n <= trace.Passes(); ++n) {
                const auto& before = trace.states[n - 1];
                const auto& after = trace.states[n];
                if (trace.KeptUpper(n)) {
                    EXPECT_TRUE(after.lo == before.x1 && after.hi == before.hi);
                } else {
                    EXPECT_TRUE(after.lo == before.lo && after.hi == before.x2);
                }
                if (c.eps > 0) {
                    EXPECT_EQ(trace.Width(n) >= c.eps, n < trace.Passes());
                }
            }
            if (c.eps == 0.00001L && c.h == 0.001L) {
                EXPECT_EQ(trace.Passes(), 12u);
            }
        }
    }
}

TEST(ReferenceMinimum, AgreesWithAnIndependentComputationTo30Digits)
{
    const ReferenceMinimum at = FindReferenceMinimum(6.245L, 6.247L, 6.245L, 6.247L, 6.246484558L);
    ASSERT_EQ(at.kind, ReferenceKind::Inside);
    const std::string independent = BisectedMinimum("6.245", "6.247", 30);
    EXPECT_EQ(at.xDigits, independent);
    EXPECT_EQ(at.xDigits.substr(0, 22), "6.24648573402406837834");
    // Rounded to the nearest 80-bit value, and f there.
    EXPECT_TRUE(SameExtended(at.x, std::strtold(independent.c_str(), nullptr)));
    EXPECT_NEAR(static_cast<double>(at.fx), static_cast<double>(f(at.x)), 1e-15);
    // The start texts' xmin lies 1.2e-6 from it: f there exceeds f(x*) by
    // about f''/2 times its square.
    EXPECT_NEAR(static_cast<double>(6.246484558L - at.x), -1.176e-6, 0.001e-6);
    EXPECT_GT(at.excess, 0);
    EXPECT_NEAR(static_cast<double>(at.excess), 2.05e-11, 0.1e-11);
}

TEST(ReferenceMinimum, KindsOfBracket)
{
    // x* = 6.246485734...: in the bracket and the last one; in the bracket
    // but not the last one; a bracket beside it, in which f only falls.
    EXPECT_EQ(FindReferenceMinimum(6.247L, 6.245L, 6.2464857L, 6.2464858L, 6.24648575L).kind, ReferenceKind::Inside);
    const ReferenceMinimum outside = FindReferenceMinimum(6.245L, 6.247L, 6.2464858L, 6.2464859L, 6.24648585L);
    EXPECT_EQ(outside.kind, ReferenceKind::OutsideLastBracket);
    EXPECT_EQ(outside.x, kStar);
    EXPECT_EQ(FindReferenceMinimum(6.2464856L, 6.2464857L, 6.2464856L, 6.2464857L, 6.24648565L).kind,
              ReferenceKind::NoMinimum);
    // A maximum is no minimum; nor is the pole at 0, where f jumps from -inf
    // to +inf and f' is negative on both sides.
    EXPECT_EQ(FindReferenceMinimum(3.0L, 3.3L, 3.0L, 3.3L, 3.1L).kind, ReferenceKind::NoMinimum);
    EXPECT_EQ(FindReferenceMinimum(-0.5L, 0.5L, -0.5L, 0.5L, 0).kind, ReferenceKind::NoMinimum);
    // Near -2 pi, where sin x = 0 and the first term of f' is small.
    const ReferenceMinimum negative = FindReferenceMinimum(-6.3L, -6.2L, -6.3L, -6.2L, -6.28L);
    ASSERT_EQ(negative.kind, ReferenceKind::Inside);
    EXPECT_NEAR(static_cast<double>(negative.x), -6.2831840, 1e-6);
    // A wide bracket holding the two minima of the start texts beyond 0.7:
    // the one in the last bracket, else the one nearest xmin.
    EXPECT_NEAR(static_cast<double>(FindReferenceMinimum(5, 11.5L, 10.8L, 10.9L, 10.85L).x), 10.87669, 1e-5);
    EXPECT_NEAR(static_cast<double>(FindReferenceMinimum(5, 11.5L, 7, 7.1L, 7.05L).x), 6.2464857, 1e-6);
}

TEST(ReferenceMinimum, WideBracketsMissNoMinimum)
{
    // Brackets thousands wide: f has minima every 2 pi to the left and two
    // beyond 0.7 less than one apart from the maximum between them; a look at
    // f' every (hi - lo) / 1024 steps over most of them. Every minimum counts:
    // the one in the last bracket, else the nearest xmin.
    const struct {
        long double lo, hi, lastLo, lastHi, xmin;
        ReferenceKind kind;
        double star;
    } cases[] = {
        {-10000, 12, 10.8L, 10.9L, 10.85L, ReferenceKind::Inside, 10.876696314},
        {-3000, 12, 10.8L, 10.9L, 10.85L, ReferenceKind::Inside, 10.876696314},
        {-10000, 12, 6.2L, 6.3L, 6.25L, ReferenceKind::Inside, 6.246485734},
        // -32 pi, about -100.531, inside; and nearest -100 outside.
        {-10000, 12, -100.6L, -100.4L, -100.5L, ReferenceKind::Inside, -100.530964915},
        {-10000, 12, -100.1L, -99.9L, -100, ReferenceKind::OutsideLastBracket, -100.530964915},
        // Between -32 pi and -30 pi = -94.248, nearer the first.
        {-10000, 12, -98, -97.5L, -97.6L, ReferenceKind::OutsideLastBracket, -100.530964915},
        {-10000, 12, -96, -95.5L, -95.6L, ReferenceKind::OutsideLastBracket, -94.247779608},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.xmin));
        const ReferenceMinimum star = FindReferenceMinimum(c.lo, c.hi, c.lastLo, c.lastHi, c.xmin);
        EXPECT_EQ(star.kind, c.kind);
        EXPECT_NEAR(static_cast<double>(star.x), c.star, 1e-8);
        EXPECT_NEAR(std::strtod(star.xDigits.c_str(), nullptr), c.star, 1e-8);
    }
}

TEST(ReferenceMinimum, APartBelowTheCosineCutLeavesItUnresolved)
{
    // Below -2^63 the program's f is not the f whose minima are known: no
    // x* then, though the part above holds minima, and the reason is given.
    const ReferenceMinimum star = FindReferenceMinimum(-0x1p63L - 0x1p12L, -0x1p63L + 0x1p12L, -0x1p63L + 10,
                                                       -0x1p63L + 20, -0x1p63L + 15);
    EXPECT_EQ(star.kind, ReferenceKind::Unresolved);
    EXPECT_EQ(star.gap, TTruthGap::belowCosineCut);
    EXPECT_TRUE(star.xDigits.empty());
    // Just above it, the lattice's minima are found.
    const ReferenceMinimum above = FindReferenceMinimum(-0x1p63L + 0x1p12L, -0x1p63L + 0x1p13L, -0x1p63L + 0x1p12L,
                                                        -0x1p63L + 0x1p13L, -0x1p63L + 0x1p12L);
    EXPECT_EQ(above.kind, ReferenceKind::Inside);
    EXPECT_EQ(above.gap, TTruthGap::none);
}

TEST(ReferenceMinimum, TheStartTextsMinimaLieWithinHalfOfEps)
{
    for (const FoundMinimum& minimum : Minima(0.2L, 12, 0.001L, 0.00001L)) {
        const GoldenSectionTrace trace = TraceGoldenSection(minimum, 0.00001L);
        const auto& last = trace.states.back();
        const ReferenceMinimum star = FindReferenceMinimum(trace.xLeft, trace.xRight, last.lo, last.hi, trace.xmin);
        SCOPED_TRACE(Hex(trace.xmin));
        ASSERT_EQ(star.kind, ReferenceKind::Inside);
        EXPECT_LE(std::fabs(trace.xmin - star.x), 0.00001L / 2);
    }
}

TEST(ReferenceMinimum, BracketsMadeByRoundingHoldNoMinimumButOne)
{
    // With h = 1e-11 at x*, the values of f differ by less than their
    // rounding: about a hundred centres look like brackets, and only the one
    // whose bracket holds x* = 6.246485734... has a minimum of f inside.
    const std::vector<FoundMinimum> found = Minima(6.2464857L, 6.2464858L, 0.00000000001L, 0.00001L);
    EXPECT_GT(found.size(), 30u);
    EXPECT_LT(found.size(), 300u);
    int holding = 0;
    for (const FoundMinimum& minimum : found) {
        const GoldenSectionTrace trace = TraceGoldenSection(minimum, 0.00001L);
        const auto& last = trace.states.back();
        const ReferenceMinimum star =
            FindReferenceMinimum(minimum.xLeft, minimum.xRight, last.lo, last.hi, minimum.xmin);
        if (star.kind != ReferenceKind::NoMinimum) {
            ++holding;
            EXPECT_EQ(star.x, kStar);
            EXPECT_LE(minimum.xLeft, star.x);
            EXPECT_GE(minimum.xRight, star.x);
        }
    }
    EXPECT_EQ(holding, 1);
}
}  // namespace

// Why each search ended, and the rows where rounding put the points out of
// order: read off the recorded states by the search's own tests.
TEST(GoldenSectionTrace, NamesWhyTheSearchEndedAndWhereRoundingCrossedThePoints)
{
    const TCoreFloatingPoint setting;
    // Minimum 2 of the start texts with eps = 0: the state repeats.
    const std::vector<FoundMinimum> exact = Minima(0.2L, 12, 0.001L, 0);
    ASSERT_EQ(exact.size(), 3u);
    const GoldenSectionTrace trace = TraceGoldenSection(exact[1], 0);
    const auto end = trace.Ended();
    EXPECT_EQ(end.kind, GoldenSectionTrace::End::Repeat);
    EXPECT_EQ(end.pass, trace.Passes());
    EXPECT_EQ(end.pass, 87u);
    ASSERT_LT(end.repeatOf, end.pass);
    EXPECT_TRUE(golden_section::SameState(trace.states[end.repeatOf], trace.states[end.pass]));
    for (std::size_t m = end.repeatOf + 1; m < end.pass; ++m)
        EXPECT_FALSE(golden_section::SameState(trace.states[m], trace.states[end.pass])) << m;
    // xmin is the midpoint of the narrowest bracket, the first of its width.
    ASSERT_GE(end.narrowestPass, 1u);
    const auto& narrowest = trace.states[end.narrowestPass];
    EXPECT_TRUE(SameExtended((narrowest.lo + narrowest.hi) / 2, trace.xmin));
    for (std::size_t n = 1; n <= trace.Passes(); ++n) {
        EXPECT_GE(trace.Width(n), trace.Width(end.narrowestPass));
        if (n < end.narrowestPass) {
            EXPECT_GT(trace.Width(n), trace.Width(end.narrowestPass));
        }
    }
    // The first rows where rounding reordered the points, as seen in the
    // window: x1 > x2 from pass 59, a point outside [lo; hi] from 60, lo > hi
    // from 66.
    const auto first = [&](auto flag) {
        for (std::size_t n = 0; n <= trace.Passes(); ++n)
            if (flag(trace.RoundingAt(n)))
                return n;
        return trace.Passes() + 1;
    };
    EXPECT_EQ(first([](const auto& r) { return r.pointsCrossed; }), 59u);
    EXPECT_EQ(first([](const auto& r) { return r.pointOutside; }), 60u);
    EXPECT_EQ(first([](const auto& r) { return r.endsCrossed; }), 66u);
    EXPECT_LT(trace.SignedWidth(66), 0);
    EXPECT_EQ(-trace.SignedWidth(66), trace.Width(66));
    for (std::size_t n = 0; n < 59; ++n)
        EXPECT_FALSE(trace.RoundingAt(n).Any()) << n;

    // eps = 0,1 with h = 0,001: one pass, made before the width is tested.
    const std::vector<FoundMinimum> coarse = Minima(0.2L, 12, 0.001L, 0.1L);
    ASSERT_EQ(coarse.size(), 3u);
    for (const FoundMinimum& minimum : coarse) {
        const GoldenSectionTrace one = TraceGoldenSection(minimum, 0.1L);
        EXPECT_EQ(one.Passes(), 1u);
        EXPECT_LT(one.Width(0), 0.1L);
        EXPECT_EQ(one.Ended().kind, GoldenSectionTrace::End::WidthBelowEps);
        EXPECT_EQ(one.Ended().narrowestPass, 1u);
    }
}

// The stall cap, as the search itself reports it into a trace: values that
// rise for ever on a bracket one unit wide never let the state repeat. (No
// search reaches the pass cap: see GoldenSectionEndTest.cpp.)
TEST(GoldenSectionTrace, NamesTheStallCap)
{
    const TCoreFloatingPoint setting;
    const long double lo = std::nextafter(1.0L, 2.0L), hi = std::nextafter(lo, 2.0L);
    long calls = 0;
    const auto rising = [&calls](long double) { return static_cast<long double>(calls++); };
    GoldenSectionTrace stalled;
    GoldenSection(rising, lo, hi, 0, stalled.xmin, TraceRecorder{stalled});
    const auto end = stalled.Ended();
    EXPECT_EQ(end.kind, GoldenSectionTrace::End::Stall);
    EXPECT_EQ(end.pass, stalled.Passes());
    EXPECT_EQ(end.pass, end.narrowestPass + golden_section::kStallPasses);
    EXPECT_EQ(stalled.outcome.evaluations, calls);
    const auto& narrowest = stalled.states[end.narrowestPass];
    EXPECT_TRUE(SameExtended((narrowest.lo + narrowest.hi) / 2, stalled.xmin));
}

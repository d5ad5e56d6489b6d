// The scan that passes quiet stretches beside the scan that walks every
// centre: the same lines, count, minima and error, case by case; the closed
// form of the running sum beside the sums stepped one by one; and proofs
// with a deliberate flaw, which these cases must catch.

#include "BinadeStride.h"
#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ParallelWalk.h"
#include "Progress.h"
#include "QuietStretch.h"
#include "WorkCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// Everything a scan handed over, and how it ended.
struct Outcome {
    Lines lines;
    std::vector<std::string> minima;  // each centre, bracket and xmin, in hex
    std::vector<double> shares;
    long count = -1;
    std::string errorKind;
    std::string errorMessage;
};

bool SameOutcome(const Outcome& x, const Outcome& y)
{
    return x.lines == y.lines && x.minima == y.minima && x.count == y.count && x.errorKind == y.errorKind &&
           x.errorMessage == y.errorMessage;
}

std::ostream& operator<<(std::ostream& out, const Outcome& r)
{
    out << "\n  " << r.lines.size() << " lines, count " << r.count << ", error " << r.errorKind << " "
        << r.errorMessage;
    for (const auto& line : r.lines)
        out << "\n  " << line;
    return out;
}

struct ScanCase {
    const char* kind;
    long double a, b, h, eps;
};

std::ostream& operator<<(std::ostream& out, const ScanCase& c)
{
    return out << c.kind << ": a " << Hex(c.a) << " b " << Hex(c.b) << " h " << Hex(c.h) << " eps " << Hex(c.eps);
}

using Scanner = std::function<int(const ScanCase&, const LineSink&, const Progress&, const MinimumSink&)>;

Outcome RunScan(const ScanCase& c, const Scanner& scan)
{
    Outcome run;
    try {
        run.count = scan(
            c, [&](const std::string& line) { run.lines.push_back(line); },
            [&](double share) { run.shares.push_back(share); },
            [&](const FoundMinimum& m) {
                run.minima.push_back(Hex(m.centre) + " " + Hex(m.xLeft) + " " + Hex(m.xRight) + " " + Hex(m.xmin));
            });
    } catch (const Exception& e) {
        run.errorKind = KindOf(e);
        run.errorMessage = e.what();
    }
    return run;
}

// FindMinima with the walk settings given, put back afterwards.
Outcome RunWith(const ScanCase& c, bool passQuiet, int threads)
{
    WalkSettings settings = CurrentWalkSettings();
    settings.passQuiet = passQuiet;
    settings.threads = threads;
    settings.parallelFrom = 0;
    settings.chunk = 64;
    SetWalkSettings(settings);
    const Outcome run = RunScan(c, [](const ScanCase& c, const LineSink& sink, const Progress& progress,
                                  const MinimumSink& onMinimum) {
        return FindMinima(c.a, c.b, c.h, c.eps, sink, progress, onMinimum);
    });
    RestoreDefaultWalkSettings();
    return run;
}

long double Uniform(std::mt19937_64& random, long double lo, long double hi)
{
    return lo + (hi - lo) * std::uniform_real_distribution<long double>(0, 1)(random);
}
long double LogUniform(std::mt19937_64& random, long double lo, long double hi)
{
    return std::exp(Uniform(random, std::log(lo), std::log(hi)));
}
// The spacing of the reals at x.
long double Spacing(long double x) { return std::ldexp(1.0L, std::ilogb(x) - 63); }

// A scan of the kind numbered `kind`, of at most some 3 * 10^4 centres, so
// that the walk of every centre stays quick.
ScanCase RandomCase(std::mt19937_64& random, int kind)
{
    const long double eps = LogUniform(random, 1e-10L, 1e-3L);
    const long double centres = Uniform(random, 10, 30000);
    switch (kind) {
    case 0: {  // ordinary
        const long double h = LogUniform(random, 1e-5L, 1e-2L);
        const long double a = Uniform(random, -25, 25);
        return {"ordinary", a, a + centres * h, h, eps};
    }
    case 1: {  // a step that ties at the spacing of a binade, crossing into the next one
        const int e = static_cast<int>(Uniform(random, -3, 12));
        const long double top = std::ldexp(1.0L, e);
        const long double h = (std::floor(LogUniform(random, 1e6L, 1e13L)) + 0.5L) * Spacing(top / 2);
        const long double a = top - Uniform(random, 0.2L, 0.8L) * centres * h;
        return {"ties", a, a + centres * h, h, eps};
    }
    case 2: {  // around 0, often hitting it exactly
        const long double h = std::ldexp(1.0L, -static_cast<int>(Uniform(random, 4, 14)));
        const long double n = std::floor(Uniform(random, 1, centres));
        const long double a = (random() % 2 ? -n * h : -n * h * (1 + 0x1p-40L));
        return {"around 0", a, a + centres * h, h, eps};
    }
    case 3: {  // x far below 0, steps up to several periods
        const long double h = LogUniform(random, 0.01L, 30);
        const long double a = -LogUniform(random, 1e3L, 1e5L);
        return {"x << 0", a, a + std::min(centres, 3000.0L) * h, h, eps};
    }
    case 4: {  // near the overflow edge
        const long double h = LogUniform(random, 1e-4L, 0.1L);
        const long double a = 11356.5L - Uniform(random, 0, 1) * std::min(centres * h, 300.0L);
        return {"overflow edge", a, a + centres * h, h, eps};
    }
    case 5: {  // steps of a few spacings at huge |x|
        const long double x = LogUniform(random, 1e13L, 1e17L) * (random() % 2 ? 1 : -1);
        const long double h = Spacing(x) * Uniform(random, 1, 6);
        return {"huge |x|", x, x + std::min(centres, 5000.0L) * h, h, eps};
    }
    case 6: {  // a binade crossed going up on the negative side, where the spacing halves
        const int e = static_cast<int>(Uniform(random, -2, 12));
        const long double edge = -std::ldexp(1.0L, e);
        const long double h = LogUniform(random, 1e-6L, 1e-3L) * std::ldexp(1.0L, e);
        const long double a = edge - Uniform(random, 0.2L, 0.8L) * centres * h;
        return {"binade crossing", a, a + centres * h, h, eps};
    }
    default: {  // brackets made by rounding: h near the spacing of f's values at a minimum
        static const long double minima[] = {0.699704365L, 6.246484558L, 10.876695781L, -6.283185307L};
        const long double m = minima[random() % 4];
        const long double h = LogUniform(random, 1e-12L, 1e-9L);
        const long double a = m - Uniform(random, 0.3L, 0.7L) * centres * h;
        return {"rounding decides", a, a + centres * h, h, LogUniform(random, 1e-14L, 1e-8L)};
    }
    }
}

class QuietPassing : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
    void TearDown() override { RestoreDefaultWalkSettings(); }
};

TEST_F(QuietPassing, TheSameOutcomeAsTheWalkOfEveryCentre)
{
    // Cases of eight kinds, each scanned by the walk of every centre on one
    // thread and by the passing walk with one thread and with three: the
    // same lines, minima (bit for bit), count and error. The shares of the
    // passing walk are some of the literal walk's, in the same order.
    std::mt19937_64 random(18);
    int failures = 0, withLines = 0;
    for (int i = 0; i < 320; ++i) {
        const ScanCase c = RandomCase(random, i % 8);
        SCOPED_TRACE(::testing::Message() << "case " << i << " " << c);
        const Outcome literal = RunWith(c, false, 1);
        for (const int threads : {1, 3}) {
            const Outcome passing = RunWith(c, true, threads);
            ASSERT_TRUE(SameOutcome(passing, literal)) << "literal:" << literal << "\npassing:" << passing;
            std::size_t j = 0;
            for (const double share : passing.shares) {
                while (j < literal.shares.size() && literal.shares[j] != share)
                    ++j;
                ASSERT_LT(j, literal.shares.size()) << "a share the literal walk never gave: " << share;
            }
        }
        failures += !literal.errorKind.empty();
        withLines += literal.count > 0;
    }
    // The sample holds walks that fail and walks that find minima.
    EXPECT_GT(failures, 20);
    EXPECT_GT(withLines, 60);
}

// The passing driven alone beside the literal walk's centres of a short
// scan, as the scan drives it: where a centre it lands on is not, bit for
// bit, the literal walk's centre that many steps on, or a centre it passes
// is a bracket or faults at itself or a neighbour, the first such place;
// empty where it agrees throughout. Adds the centres passed to passedInAll.
std::string FirstDisagreement(const ScanCase& c, const QuietProofFlaws& flaws, long double& passedInAll)
{
    // The literal walk's centres, up to its last.
    std::vector<long double> centres{c.a};
    for (long double x = c.a;;) {
        const long double next = x + c.h;
        if (!(next > x) || !std::isfinite(next) || c.h > c.b - next)
            break;
        centres.push_back(x = next);
    }
    TQuietPassing passing(c.b, c.h, flaws);
    const Progress none;
    TProgressTick tick(c.a, c.b, none);
    for (std::size_t j = 0; j < centres.size(); ++j) {
        long double x = centres[j];
        const long double passed = passing.Pass(x, tick);
        if (passed == 0)
            continue;
        const std::size_t n = static_cast<std::size_t>(passed);
        if (j + n >= centres.size())
            return "passed beyond the last centre from " + Hex(centres[j]);
        if (!SameExtended(x, centres[j + n]))
            return "landed on " + Hex(x) + " after " + std::to_string(n) + " centres from " + Hex(centres[j]);
        for (std::size_t k = j; k < j + n; ++k) {
            const long double y = centres[k];
            try {
                const long double fy = f(y);
                if (fy < f(y - c.h) && fy < f(y + c.h))
                    return "a bracket passed at " + Hex(y);
            } catch (const Exception&) {
                return "a fault passed at " + Hex(y);
            }
        }
        passedInAll += passed;
        // The walk tests the centre landed on and asks again at the next one.
        j += n;
    }
    return {};
}

TEST_F(QuietPassing, LandsCentreByCentreWhereTheLiteralWalkStands)
{
    // Short scans of every kind, walked centre by centre beside the passing:
    // it lands on the literal walk's centres bit for bit and passes no
    // bracket and no fault. The same comparison sees a proof whose error
    // bound is divided by 10^6, and one that takes the concave test's sign
    // the wrong way round, pass a bracket.
    const TCoreFloatingPoint setting;
    std::mt19937_64 random(1818);
    long double passedInAll = 0, passedFlawed = 0;
    int caughtSmallError = 0, caughtWrongSign = 0;
    for (int i = 0; i < 160; ++i) {
        const ScanCase c = RandomCase(random, i % 8);
        SCOPED_TRACE(::testing::Message() << "case " << i << " " << c);
        ASSERT_EQ(FirstDisagreement(c, {}, passedInAll), "");
        caughtSmallError += !FirstDisagreement(c, {1e-6L, false}, passedFlawed).empty();
        caughtWrongSign += !FirstDisagreement(c, {1, true}, passedFlawed).empty();
    }
    // The cases pass a good share of their centres, so the comparison sees jumps.
    EXPECT_GT(passedInAll, 1e5L);
    EXPECT_GT(caughtSmallError, 0);
    EXPECT_GT(caughtWrongSign, 0);
}

TEST_F(QuietPassing, TheEstimateKnowsWhatThePassingWillTest)
{
    // The dry run of the passing, driven as the scan drives it, for the
    // time estimate: a quiet scan (h = 10^-7 on [0.2, 12]) tests a few
    // thousand centres at most of its 1.18 * 10^8; a scan whose stretches
    // never prove (steps of a sixth of a period) tests about all of its
    // million; a short walk exactly its own centres.
    EXPECT_LT(CentresTestedWhenPassing(0.2L, 12, 1e-7L), 10000);
    const double never = CentresTestedWhenPassing(-1e6L, -1, 1);
    EXPECT_GT(never, 0.8e6);
    EXPECT_LT(never, 1.01e6);
    EXPECT_EQ(CentresTestedWhenPassing(0.2L, 0.9L, 0.1L),
              static_cast<double>(CountRunWork(0.2L, 0.9L, 0.1L, std::nullopt).scan.count));
}

TEST_F(QuietPassing, ScansThatSeldomProveGoToTheWalkThreads)
{
    // With several threads a long scan whose stretches mostly do not prove
    // walks every centre on the walk threads; a quiet one, or any scan on
    // one thread, or one too short for the threads, passes.
    const WalkSettings two{2, 30000, 2048, 2, true};
    const WalkSettings one{1, 30000, 2048, 2, true};
    const WalkSettings off{2, 30000, 2048, 2, false};
    EXPECT_TRUE(ScanPassesQuiet(0.2L, 12, 1e-7L, two));
    EXPECT_FALSE(ScanPassesQuiet(-1e6L, -1, 1, two));
    EXPECT_TRUE(ScanPassesQuiet(-1e6L, -1, 1, one));
    EXPECT_TRUE(ScanPassesQuiet(-1e3L, -1, 1, two));
    EXPECT_FALSE(ScanPassesQuiet(0.2L, 12, 1e-7L, off));
}

TEST_F(QuietPassing, AWeakenedProofIsCaught)
{
    // The same cases with a proof whose error bound is a millionth of the
    // true one, and with one that takes a convex stretch for a concave one:
    // each passes some stretch that holds a bracket, so some case differs.
    const struct {
        const char* name;
        QuietProofFlaws flaws;
        int kind;
    } flawed[] = {
        {"error bound / 10^6", {1e-6L, false}, 7},
        {"concave test of the wrong sign", {1, true}, 0},
    };
    for (const auto& w : flawed) {
        SCOPED_TRACE(w.name);
        std::mt19937_64 random(81);
        int differing = 0;
        for (int i = 0; i < 40; ++i) {
            const ScanCase c = RandomCase(random, w.kind);
            const Outcome literal = RunWith(c, false, 1);
            const Outcome weakened = RunScan(c, [&](const ScanCase& c, const LineSink& sink, const Progress&,
                                                const MinimumSink&) {
                return FindMinimaWithProofFlaws(c.a, c.b, c.h, c.eps, sink, w.flaws);
            });
            differing += literal.lines != weakened.lines || literal.count != weakened.count;
        }
        EXPECT_GT(differing, 0);
    }
    // The sound proof through the same entry agrees.
    std::mt19937_64 random(81);
    for (int i = 0; i < 40; ++i) {
        const ScanCase c = RandomCase(random, 7);
        const Outcome literal = RunWith(c, false, 1);
        const Outcome sound = RunScan(c, [&](const ScanCase& c, const LineSink& sink, const Progress&, const MinimumSink&) {
            return FindMinimaWithProofFlaws(c.a, c.b, c.h, c.eps, sink, {});
        });
        EXPECT_EQ(sound.lines, literal.lines) << c;
    }
}

TEST_F(QuietPassing, ASwitchTurnsThePassingOff)
{
    // The environment's GOLDMIN_QUIET_PASSING=0 turns it off, anything else
    // leaves it on.
    ASSERT_EQ(setenv("GOLDMIN_QUIET_PASSING", "0", 1), 0);
    EXPECT_FALSE(QuietPassingByDefault());
    RestoreDefaultWalkSettings();
    EXPECT_FALSE(CurrentWalkSettings().passQuiet);
    ASSERT_EQ(setenv("GOLDMIN_QUIET_PASSING", "1", 1), 0);
    EXPECT_TRUE(QuietPassingByDefault());
    ASSERT_EQ(unsetenv("GOLDMIN_QUIET_PASSING"), 0);
    EXPECT_TRUE(QuietPassingByDefault());
    RestoreDefaultWalkSettings();
    EXPECT_TRUE(CurrentWalkSettings().passQuiet);
}

TEST(BinadeStride, TheClosedFormLandsWhereTheSteppedSumsDo)
{
    // Random starts and steps, ties at the binade's spacing among them, and
    // starts just below a binade's end: after two steps in one binade with
    // the same stride, x + n * stride is the sum stepped n times for every n
    // up to StridesWithinBinade, and the sum after that many steps plus one
    // more step is still in the binade.
    const TCoreFloatingPoint setting;
    std::mt19937_64 random(7);
    int ties = 0, strided = 0;
    for (int i = 0; i < 400; ++i) {
        const int e = static_cast<int>(Uniform(random, -30, 60));
        const long double sign = random() % 2 ? 1 : -1;
        const long double start = sign * std::ldexp(Uniform(random, 1, 2), e);
        const long double spacing = Spacing(start);
        // Up to some 10^5 steps across the binade: its width 2^e over the step.
        long double units = std::floor(LogUniform(random, 2e13L, 1e18L));
        if (i % 3 == 0) {
            units += 0.5L;
            ++ties;
        }
        const long double h = units * spacing;
        long double x = start;
        if (i % 5 == 0)  // just below the binade's end, going up
            x = sign > 0 ? std::ldexp(1.0L, e + 1) - 7 * h : -std::ldexp(1.0L, e) - 7 * h;
        SCOPED_TRACE(::testing::Message() << "x " << Hex(x) << " h " << Hex(h));
        const long double x1 = x + h, x2 = x1 + h;
        if (!(SameBinade(x, x2) && SameBinade(x1, x2)) || x2 - x1 != x1 - x)
            continue;
        const long double stride = x2 - x1;
        const long double n = StridesWithinBinade(x2, h, stride);
        if (n < 1)
            continue;
        ASSERT_LE(n, 1e6L);
        ++strided;
        long double stepped = x2;
        for (long k = 1; k <= static_cast<long>(n); ++k) {
            stepped += h;
            if (k == 1 || k == static_cast<long>(n) / 2 || k == static_cast<long>(n)) {
                ASSERT_TRUE(SameExtended(x2 + k * stride, stepped)) << "after " << k << " steps";
            }
        }
        EXPECT_TRUE(SameBinade(stepped + h, x2));
        // The end test's search finds the last of these sums below an end.
        const long double end = Uniform(random, x2, stepped + h);
        const auto ends = [&](long double y) { return y > end; };
        const long double last = LastStrideBefore(x2, stride, n, ends);
        EXPECT_FALSE(ends(x2 + last * stride));
        if (last < n) {
            EXPECT_TRUE(ends(x2 + (last + 1) * stride));
        }
    }
    EXPECT_GT(ties, 50);
    EXPECT_GT(strided, 200);
}

TEST(QuietProof, RefusesWhatMayFaultAndProvesWhatIsClearlyQuiet)
{
    const TCoreFloatingPoint setting;
    const struct {
        const char* name;
        long double lo, hi, spacing;
        bool quiet;
    } cases[] = {
        {"rising part of f, ordinary step", 1.5L, 1.6L, 1e-4L, true},
        {"a maximum of f below 0, concave", -3.3L, -3.0L, 1e-3L, true},
        {"a minimum of f", 0.69L, 0.71L, 1e-4L, false},
        {"around 0", -0.1L, 0.1L, 1e-3L, false},
        {"down to 2^-1001", 0x1p-1001L, 0x1p-999L, 0x1p-1010L, false},
        {"up to the overflow edge", 11355, 11356.6L, 0.01L, false},
        {"just below the edge", 11355, 11355.5L, 0.01L, true},
        {"beyond 2^62", 0x1p62L, 0x1p62L + 4096, 2048, false},
        {"spacing 0", 1.5L, 1.6L, 0, false},
        {"a step so small that rounding decides", 1.5L, 1.5L + 1e-13L, 1e-18L, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuietBetween(c.lo, c.hi, c.spacing), c.quiet) << c.name;
    // The bound grows with e^x/|x|^3 and never falls below the cosine's part.
    EXPECT_GT(EvaluationErrorBound(11000, 11001), EvaluationErrorBound(10, 11) * 1e100L);
    EXPECT_GE(EvaluationErrorBound(-1e5L, -1e4L), kEvaluationErrorUnits * 0x1p-63L * 30);
}
}  // namespace

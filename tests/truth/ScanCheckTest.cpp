// The scan's minima against the true ones: found, missed, made by rounding,
// and the pole.

#include "FindMinima.h"
#include "ScanCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Scanned {
    std::vector<FoundMinimum> minima;
    std::vector<std::string> lines;
};

Scanned Scan(long double a, long double b, long double h, long double eps)
{
    Scanned s;
    FindMinima(
        a, b, h, eps, [&](const std::string& line) { s.lines.push_back(line); }, {},
        [&](const FoundMinimum& found) { s.minima.push_back(found); });
    return s;
}

int Count(const TScanCheck& check, TBracketVerdict verdict)
{
    int n = 0;
    for (const TBracketCheck& b : check.brackets)
        n += b.verdict == verdict;
    return n;
}
}  // namespace

TEST(ScanCheck, TheStartRunFindsAllThree)
{
    const Scanned s = Scan(0.2L, 12, 0.001L, 0.00001L);
    const TScanCheck check = CheckScan(0.2L, 12, s.minima);
    EXPECT_EQ(check.gap, TTruthGap::none);
    EXPECT_EQ(check.trueCount, 3);
    EXPECT_EQ(check.foundCount, 3);
    EXPECT_EQ(check.missedCount, 0);
    EXPECT_EQ(Count(check, TBracketVerdict::found), 3);
    for (std::size_t i = 0; i < s.minima.size(); ++i)
        EXPECT_EQ(check.brackets[i].minimumNumber, std::int64_t(i));
}

TEST(ScanCheck, ACoarseStepMissesTwo)
{
    // h = 3: centres 0.2, 3.2, 6.2; only 6.2 is a bracket.
    const Scanned s = Scan(0.2L, 12, 3, 0.00001L);
    ASSERT_EQ(s.minima.size(), 1u);
    const TScanCheck check = CheckScan(0.2L, 12, s.minima);
    EXPECT_EQ(check.trueCount, 3);
    EXPECT_EQ(check.foundCount, 1);
    EXPECT_EQ(check.brackets[0].minimumNumber, 1);
    ASSERT_EQ(check.missedCount, 2);
    ASSERT_EQ(check.missed.size(), 2u);
    EXPECT_NEAR(double(check.missed[0].x), 0.6997050, 1e-7);
    EXPECT_NEAR(double(check.missed[1].x), 10.8766963, 1e-7);
}

TEST(ScanCheck, AStepBelowTheRoundingMakesBrackets)
{
    // Around x* = 6.2464857..., f's rounded values no longer fall and rise
    // with x: dozens of brackets, one minimum of f.
    const Scanned s = Scan(6.2464857L, 6.2464858L, 0.00000000001L, 0.00001L);
    ASSERT_EQ(s.minima.size(), 96u);
    const TScanCheck check = CheckScan(6.2464857L, 6.2464858L, s.minima);
    EXPECT_EQ(check.trueCount, 1);
    EXPECT_EQ(check.foundCount + check.missedCount, 1);
    EXPECT_EQ(Count(check, TBracketVerdict::rounding), int(s.minima.size()) - int(check.foundCount));
    // Each rounding bracket names the one minimum as the one near.
    for (const TBracketCheck& b : check.brackets) {
        ASSERT_EQ(b.minimumNumber, 0);
        if (b.verdict == TBracketVerdict::rounding) {
            EXPECT_NEAR(double(b.minimumX), 6.246485734, 1e-9);
        }
    }
}

TEST(ScanCheck, ABracketAroundZeroIsThePole)
{
    // [-1, 1], h = 0.1: the first line, -0.0000041, is the pole; the second
    // finds the minimum at 0.69970.
    const Scanned s = Scan(-1, 1, 0.1L, 0.00001L);
    ASSERT_EQ(s.minima.size(), 2u);
    EXPECT_NEAR(double(s.minima[0].xmin), -0.0000041, 1e-7);
    const TScanCheck check = CheckScan(-1, 1, s.minima);
    EXPECT_EQ(check.brackets[0].verdict, TBracketVerdict::pole);
    EXPECT_EQ(check.brackets[1].verdict, TBracketVerdict::found);
    EXPECT_EQ(check.trueCount, 1);
    EXPECT_EQ(check.missedCount, 0);
}

TEST(ScanCheck, BracketsBelowTheIntervalAndTheWalkedPart)
{
    // a = 0.7: the first centre finds the minimum just below a; it counts.
    const Scanned below = Scan(0.7L, 1, 0.01L, 0.00001L);
    ASSERT_EQ(below.minima.size(), 1u);
    const TScanCheck atA = CheckScan(0.7L, 1, below.minima);
    EXPECT_EQ(atA.foundCount, 1);
    EXPECT_EQ(atA.trueCount, 1);
    EXPECT_EQ(atA.missedCount, 0);
    // A run stopped at x = 5 is checked on [0.2, 5]: one minimum, found.
    const Scanned start = Scan(0.2L, 12, 0.001L, 0.00001L);
    const TScanCheck walked = CheckScan(0.2L, 5, {start.minima[0]});
    EXPECT_EQ(walked.trueCount, 1);
    EXPECT_EQ(walked.foundCount, 1);
    EXPECT_EQ(walked.missedCount, 0);
    // And with no minimum reported at all, every one is missed.
    const TScanCheck none = CheckScan(0.2L, 12, {});
    EXPECT_EQ(none.missedCount, 3);
    EXPECT_EQ(none.missed.size(), 3u);
}

TEST(ScanCheck, ManyMinimaOnTheNegativeSide)
{
    // [-1000, -0.001] with h = 0.01: 159 minima, 149 of them from the
    // lattice below -64, every one found once.
    const Scanned s = Scan(-1000, -0.001L, 0.01L, 0.00001L);
    const TScanCheck check = CheckScan(-1000, -0.001L, s.minima);
    EXPECT_EQ(check.trueCount, 159);
    EXPECT_EQ(check.foundCount, 159);
    EXPECT_EQ(check.missedCount, 0);
    EXPECT_EQ(s.minima.size(), 159u);
    // The step 5 misses some and finds the rest, each at most once.
    const Scanned coarse = Scan(-1000, -0.001L, 5, 0.00001L);
    const TScanCheck partial = CheckScan(-1000, -0.001L, coarse.minima);
    EXPECT_EQ(partial.trueCount, 159);
    EXPECT_EQ(partial.foundCount + partial.missedCount, 159);
    EXPECT_GT(partial.missedCount, 0);
    EXPECT_EQ(std::int64_t(partial.missed.size()), partial.missedCount);
}

TEST(ScanCheck, EachLineIsJudgedOnItsScansBracket)
{
    // Judged on [xmin - h, xmin + h], each of these lines would hold x = 0
    // (|xmin| < h) and its minimum would count as missed.
    struct Case {
        long double a, b, h;
        std::vector<TBracketVerdict> verdicts;
        std::vector<std::int64_t> numbers;  // the minimum each line found, or -1
        std::int64_t found, missed;
    };
    const Case cases[] = {
        // Brackets [0.2, 2.2] and [5.2, 7.2]; 10.8767 missed.
        {0.2L, 12, 1, {TBracketVerdict::found, TBracketVerdict::found}, {0, 1}, 2, 1},
        // [0.0001, 1.4001] holds 0.6997 and not 0.
        {0.0001L, 2, 0.7L, {TBracketVerdict::found}, {0}, 1, 0},
        // [-1.3, 0.7] holds 0 and 0.6997: the pole, and that minimum found.
        {-0.3L, 2, 1, {TBracketVerdict::pole}, {0}, 1, 0},
        // The first bracket, [-0.2, 0.0000...], holds 0 and no minimum.
        {-1, 1, 0.1L, {TBracketVerdict::pole, TBracketVerdict::found}, {-1, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        const Scanned s = Scan(c.a, c.b, c.h, 0.00001L);
        ASSERT_EQ(s.minima.size(), c.verdicts.size()) << double(c.a);
        const TScanCheck check = CheckScan(c.a, c.b, s.minima);
        for (std::size_t i = 0; i < c.verdicts.size(); ++i) {
            EXPECT_EQ(check.brackets[i].verdict, c.verdicts[i]) << double(c.a) << ' ' << i;
            EXPECT_EQ(check.brackets[i].minimumNumber, c.numbers[i]) << double(c.a) << ' ' << i;
        }
        EXPECT_EQ(check.foundCount, c.found) << double(c.a);
        EXPECT_EQ(check.missedCount, c.missed) << double(c.a);
    }
    // The pole's line names the minimum it found.
    const Scanned pole = Scan(-0.3L, 2, 1, 0.00001L);
    EXPECT_NEAR(double(CheckScan(-0.3L, 2, pole.minima).brackets[0].minimumX), 0.6997050, 1e-7);
}

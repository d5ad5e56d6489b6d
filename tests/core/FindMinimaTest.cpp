// The minimum scan and its report lines, and the scan beside the reference
// scan that evaluates f at every neighbour anew.

#include "DecimalSeparator.h"
#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "Progress.h"
#include "ReferenceWalks.h"
#include "ReportNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// What one scan gave: its lines, and its count or its error.
struct ScanResult {
    Lines lines;
    int count = -1;
    std::string errorKind;
    std::string errorMessage;

    bool operator==(const ScanResult&) const = default;
};

template <class Scan>
ScanResult RunScan(Scan scan, long double a, long double b, long double h, long double eps)
{
    ScanResult run;
    try {
        run.count = scan(a, b, h, eps, [&](const std::string& line) { run.lines.push_back(line); });
    } catch (const Exception& e) {
        run.errorKind = KindOf(e);
        run.errorMessage = e.what();
    }
    return run;
}

std::ostream& operator<<(std::ostream& out, const ScanResult& run)
{
    for (const auto& line : run.lines)
        out << "\n  " << line;
    return out << "\n  count " << run.count << " error " << run.errorKind << " " << run.errorMessage;
}

// FindMinima as a function of five arguments.
int ScanWithoutProgress(long double a, long double b, long double h, long double eps, const LineSink& sink)
{
    return FindMinima(a, b, h, eps, sink);
}

// The reference scan, likewise.
int ScanByReference(long double a, long double b, long double h, long double eps, const LineSink& sink)
{
    return ReferenceScan(a, b, h, eps, sink);
}

class MinimumScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFloatingPointEnvironment();
        SetDecimalSeparator(',');
    }
    void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(MinimumScan, Reports)
{
    const char* none = "На заданном минимумов нет";
    const struct {
        const char* name;
        long double a, b, h, eps;
        Lines lines;
    } cases[] = {
        {"the window's defaults", 0.2L, 12, 0.001L, 0.00001L,
         {"1-й минимум= 0,6997044", "2-й минимум= 6,2464850", "3-й минимум= 10,8767000"}},
        {"eps 0.01", 0.2L, 12, 0.001L, 0.01L,
         {"1-й минимум= 0,6996180", "2-й минимум= 6,2463820", "3-й минимум= 10,8766200"}},
        {"a itself a bracket, minimum below a", 0.7L, 1, 0.01L, 0.00001L, {"1-й минимум= 0,6997048"}},
        {"no bracket", 1, 6, 0.01L, 0.00001L, {none}},
        {"negative interval", -7, -5, 0.01L, 0.00001L, {"1-й минимум= -6,2831840"}},
        {"only a tested", 0.2L, 0.5L, 0.4L, 0.00001L, {none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult run = RunScan(ScanWithoutProgress, c.a, c.b, c.h, c.eps);
        EXPECT_EQ(run.lines, c.lines);
        EXPECT_EQ(run.count, c.lines.front() == none ? 0 : static_cast<int>(c.lines.size()));
        EXPECT_EQ(run.errorKind, "");
    }
}

TEST_F(MinimumScan, WritesTheProcessWideSeparator)
{
    SetDecimalSeparator('.');
    const ScanResult run = RunScan(ScanWithoutProgress, 0.2L, 12, 0.001L, 0.00001L);
    EXPECT_EQ(run.lines, (Lines{"1-й минимум= 0.6997044", "2-й минимум= 6.2464850", "3-й минимум= 10.8767000"}));
}

TEST_F(MinimumScan, ANeighbourOfEqualValueMakesNoBracket)
{
    // At a power of two the reals are twice as dense on the side nearer zero,
    // so a step of 3/4 of the smaller gap moves x one way and rounds back to
    // x the other way: that neighbour has exactly the centre's value.
    {
        // Left: -4 - h rounds to -4, -4 + h does not; f rises there.
        const long double x = -4, h = 0.75L * 0x1p-62L;
        ASSERT_EQ(x - h, x);
        ASSERT_GT(f(x + h), f(x));  // a bracket, were equal values enough
        const ScanResult run = RunScan(ScanWithoutProgress, x, x + h, h, 0.00001L);
        EXPECT_EQ(run.lines, Lines{"На заданном минимумов нет"});
        EXPECT_EQ(run.count, 0);
    }
    {
        // Right: 4 + h rounds to 4, 4 - h does not; f falls there. The walk
        // cannot move on from 4, which is an error, but no line comes first.
        const long double x = 4, h = 0.75L * 0x1p-62L;
        ASSERT_EQ(x + h, x);
        ASSERT_GT(f(x - h), f(x));
        const ScanResult run = RunScan(ScanWithoutProgress, x, 5, h, 0.00001L);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.errorKind, KindOf<EArgumentOutOfRangeException>());
    }
}

TEST_F(MinimumScan, Errors)
{
    const long double below8192 = 8192 - 10 * 0x1p-51L;  // ten steps below a power of two
    const struct {
        const char* name;
        long double a, b, h;
        std::string kind;
        const char* message;
    } cases[] = {
        {"a = h: the first left neighbour is 0", 0.001L, 12, 0.001L, KindOf<EZeroDivide>(),
         "Floating point division by zero"},
        {"f overflows on the way", 11350, 11360, 1, KindOf<EOverflow>(), "Floating point overflow"},
        {"h = 0", 0.2L, 12, 0, KindOf<EArgumentOutOfRangeException>(), "The search step must be greater than 0"},
        {"h < 0", 0.2L, 12, -0.01L, KindOf<EArgumentOutOfRangeException>(),
         "The search step must be greater than 0"},
        {"h NaN", 0.2L, 12, std::nanl(""), KindOf<EArgumentOutOfRangeException>(),
         "The search step must be greater than 0"},
        {"h too small to move x at all", 8192, 8193, 1e-16L, KindOf<EArgumentOutOfRangeException>(),
         "The search step is too small to move x on from one centre to the next"},
        {"h that stops moving x at 8192", below8192, 8193, 0.8L * 0x1p-51L, KindOf<EArgumentOutOfRangeException>(),
         "The search step is too small to move x on from one centre to the next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult run = RunScan(ScanWithoutProgress, c.a, c.b, c.h, 0.00001L);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.errorKind, c.kind);
        EXPECT_EQ(run.errorMessage, c.message);
    }
}

TEST_F(MinimumScan, LinesBeforeAnErrorStay)
{
    // The walk from 6 with h = 0.01 finds the same minima whatever b is; on
    // to 11400 it overflows after them and keeps their lines, without the
    // no-minima line.
    const ScanResult prefix = RunScan(ScanWithoutProgress, 6, 20, 0.01L, 0.00001L);
    ASSERT_GE(prefix.count, 2);
    const ScanResult failing = RunScan(ScanWithoutProgress, 6, 11400, 0.01L, 0.00001L);
    EXPECT_EQ(failing.lines, prefix.lines);
    EXPECT_EQ(failing.errorKind, KindOf<EOverflow>());
}

struct ScanCase {
    long double a, b, h, eps;
};

// The i-th random case of a mix of kinds; `length` stretches each interval
// (1 gives at most a few thousand centres).
ScanCase RandomScanCase(std::mt19937_64& random, int i, long double length)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    long double a, b, h, eps;
    switch (i % 6) {
    case 0:  // ordinary intervals on both sides of 0
    case 1:
        a = -15 + 30 * uniform(random);
        h = std::pow(10.0L, -3.5L + 3 * uniform(random));
        b = a + h * (1 + 2000 * uniform(random)) * length;
        break;
    case 2:  // a grid through 0 exactly: fails there
        h = std::ldexp(1.0L, -3 - static_cast<int>(8 * uniform(random)));
        a = -h * static_cast<int>((1 + 300 * uniform(random)) * length);
        b = a + h * 1000 * length;
        break;
    case 3:  // up to where e^x overflows
        a = 11356.52L - 5 * uniform(random);
        h = 0.01L + uniform(random);
        b = a + 20 * length;
        break;
    case 4:  // steps of a few units in the last place, some that stop moving x
        a = std::ldexp(1.0L, static_cast<int>(1 + 12 * uniform(random))) * (random() & 1 ? 1 : -1);
        h = std::ldexp(std::fabs(a), -64) * (0.6L + 2 * uniform(random));
        a -= 40 * h;
        b = a + 200 * h * length;
        break;
    default:  // h and a that give x - h != previous centre
        a = 1 + 10 * uniform(random);
        h = 0.1L + 1e-17L * uniform(random);
        b = a + 7 * length;
        break;
    }
    eps = i % 7 == 0 ? 0.0L : std::pow(10.0L, -12 + 11 * uniform(random));
    return {a, b, h, eps};
}

::testing::Message Describe(const ScanCase& c)
{
    return ::testing::Message() << "a " << Hex(c.a) << " b " << Hex(c.b) << " h " << Hex(c.h) << " eps " << Hex(c.eps);
}

TEST_F(MinimumScan, MatchesTheReferenceScan)
{
    std::mt19937_64 random(7);
    int failed = 0, withLines = 0;
    for (int i = 0; i < 600; ++i) {
        const auto [a, b, h, eps] = RandomScanCase(random, i, 1);
        SCOPED_TRACE(Describe({a, b, h, eps}));
        const ScanResult reference = RunScan(ScanByReference, a, b, h, eps);
        const ScanResult scan = RunScan(ScanWithoutProgress, a, b, h, eps);
        ASSERT_EQ(scan, reference) << "reference:" << reference << "\nscan:" << scan;
        failed += !reference.errorKind.empty();
        withLines += reference.count > 0 || (!reference.errorKind.empty() && !reference.lines.empty());
    }
    // The sample holds both endings and scans that found something.
    EXPECT_GT(failed, 100);
    EXPECT_GT(withLines, 100);
}

TEST_F(MinimumScan, WithProgressMatchesTheReferenceScan)
{
    // Longer walks, so that the progress operation is called: the same lines,
    // count and error as the reference scan; the shares within [0, 1], never
    // falling, one call every kProgressInterval centres, each telling how far
    // the walk has got.
    std::mt19937_64 random(11);
    int withCalls = 0;
    for (int i = 0; i < 90; ++i) {
        const ScanCase c = RandomScanCase(random, i, 12);
        SCOPED_TRACE(Describe(c));
        std::vector<double> shares;
        const auto scanWithProgress = [&](long double a, long double b, long double h, long double eps,
                                          const LineSink& sink) {
            return FindMinima(a, b, h, eps, sink, [&](double share) { shares.push_back(share); });
        };
        const ScanResult reference = RunScan(ScanByReference, c.a, c.b, c.h, c.eps);
        const ScanResult scan = RunScan(scanWithProgress, c.a, c.b, c.h, c.eps);
        ASSERT_EQ(scan, reference) << "reference:" << reference << "\nscan:" << scan;

        for (std::size_t j = 0; j < shares.size(); ++j) {
            ASSERT_GE(shares[j], 0);
            ASSERT_LE(shares[j], 1);
            if (j > 0) {
                ASSERT_GE(shares[j], shares[j - 1]);
            }
        }
        // Call j comes after (j + 1) * kProgressInterval centres and tells
        // the share up to the next centre, the running sum of as many steps.
        long double x = c.a;
        for (std::size_t j = 0; j < shares.size(); ++j) {
            for (long n = 0; n < kProgressInterval; ++n)
                x += c.h;
            ASSERT_EQ(shares[j], CoveredShare(c.a, c.b, x)) << "call " << j;
        }
        if (!shares.empty()) {
            const double walked = static_cast<double>(shares.size() * kProgressInterval * c.h / (c.b - c.a));
            EXPECT_NEAR(shares.back(), walked, 1e-6);
        }
        if (reference.errorKind.empty()) {
            EXPECT_EQ(static_cast<long>(shares.size()), static_cast<long>(StepScanCentres(c.a, c.b, c.h).count - 1) / kProgressInterval);
        }
        withCalls += shares.size() >= 2;
    }
    EXPECT_GT(withCalls, 15);
}

TEST_F(MinimumScan, TheScanAndTheSearchComputeInTheCoresSetting)
{
    // State: 24-bit precision, upward rounding, faults unmasked.  Action: the
    // start texts' scan; a scan that meets f's division by zero (a = h); a
    // golden-section search alone.  Expected: the three lines of the core's
    // setting, the error without a trap, the same minimum; the caller's
    // control word afterwards.
    long double normalMin = 0;
    GoldenSection(f, 0.699L, 0.701L, 1e-5L, normalMin);
    const std::uint16_t foreign = 0x0800 | 0x0040 | 0x0032;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
    const ScanResult run = RunScan(ScanWithoutProgress, 0.2L, 12, 0.001L, 0.00001L);
    const ScanResult failing = RunScan(ScanWithoutProgress, 0.001L, 12, 0.001L, 0.00001L);
    long double xmin = 0;
    GoldenSection(f, 0.699L, 0.701L, 1e-5L, xmin);
    const std::uint16_t after = FpuControlWord();
    SetFloatingPointEnvironment();
    EXPECT_EQ(after, foreign);
    EXPECT_EQ(run.lines, (Lines{"1-й минимум= 0,6997044", "2-й минимум= 6,2464850", "3-й минимум= 10,8767000"}));
    EXPECT_EQ(failing.errorKind, KindOf<EZeroDivide>());
    EXPECT_TRUE(SameExtended(xmin, normalMin));
}

TEST_F(MinimumScan, AProgressThatThrowsStopsTheScanWithTheLinesSoFar)
{
    // A run without a stop notes how many lines the sink holds at each call
    // of the progress operation; a run whose operation throws at call j
    // ends with that error and exactly those lines, and no no-minima line.
    const struct {
        const char* name;
        long double a, b, h;
    } cases[] = {
        {"seven minima", -30, 12, 0.0001L},
        {"no minimum", 1, 6, 0.0001L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines all;
        std::vector<std::size_t> linesAtCall;
        FindMinima(c.a, c.b, c.h, 0.00001L, [&](const std::string& line) { all.push_back(line); },
                   [&](double) { linesAtCall.push_back(all.size()); });
        ASSERT_GE(linesAtCall.size(), 10u);
        for (const std::size_t j : {std::size_t{0}, linesAtCall.size() / 2, linesAtCall.size() - 1}) {
            SCOPED_TRACE(j);
            std::size_t calls = 0;
            const ScanResult stopped = RunScan(
                [&](long double a, long double b, long double h, long double eps, const LineSink& sink) {
                    return FindMinima(a, b, h, eps, sink, [&](double) {
                        if (calls++ == j)
                            throw EAbort();
                    });
                },
                c.a, c.b, c.h, 0.00001L);
            EXPECT_EQ(stopped.errorKind, KindOf<EAbort>());
            EXPECT_EQ(stopped.errorMessage, "Operation aborted");
            EXPECT_EQ(stopped.lines, Lines(all.begin(), all.begin() + static_cast<long>(linesAtCall[j])));
            EXPECT_EQ(calls, j + 1);
        }
        // The last stop comes after at least one minimum of the first case.
        if (c.a < 0) {
            EXPECT_GT(linesAtCall.back(), 5u);
            EXPECT_EQ(linesAtCall.front(), 0u);
        }
    }
}

TEST_F(MinimumScan, EachMinimumsNumberComesJustBeforeItsLine)
{
    // The xmin handed over is the number its line reports, given while the
    // sink holds the lines before it; the no-minima line has none; an error
    // thrown by the receiver ends the scan with the lines before it.
    const struct {
        const char* name;
        long double a, b, h;
        std::size_t minima;
    } cases[] = {
        {"the window's defaults", 0.2L, 12, 0.001L, 3},
        {"minimum below a", 0.7L, 1, 0.01L, 1},
        {"negative interval", -7, -5, 0.01L, 1},
        {"no bracket", 1, 6, 0.01L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines;
        std::vector<long double> xmins;
        std::vector<std::size_t> linesAtMinimum;
        const int count = FindMinima(
            c.a, c.b, c.h, 0.00001L, [&](const std::string& line) { lines.push_back(line); }, {},
            [&](const FoundMinimum& found) {
                xmins.push_back(found.xmin);
                linesAtMinimum.push_back(lines.size());
            });
        ASSERT_EQ(xmins.size(), c.minima);
        EXPECT_EQ(count, static_cast<int>(c.minima));
        EXPECT_EQ(lines, RunScan(ScanWithoutProgress, c.a, c.b, c.h, 0.00001L).lines);
        for (std::size_t i = 0; i < xmins.size(); ++i) {
            EXPECT_EQ(linesAtMinimum[i], i);
            EXPECT_EQ(lines[i], std::to_string(i + 1) + "-й минимум= " + FormatReportNumber(xmins[i], ','));
            EXPECT_GE(xmins[i], c.a - c.h);
            EXPECT_LE(xmins[i], c.b);
        }
    }

    Lines beforeStop;
    int received = 0;
    EXPECT_THROW(FindMinima(
                     0.2L, 12, 0.001L, 0.00001L, [&](const std::string& line) { beforeStop.push_back(line); }, {},
                     [&](const FoundMinimum&) {
                         if (++received == 2)
                             throw EAbort();
                     }),
                 EAbort);
    EXPECT_EQ(beforeStop, (Lines{"1-й минимум= 0,6997044"}));
}
}  // namespace

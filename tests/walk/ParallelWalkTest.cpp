// The scan and the table on several threads beside plain one-thread walks:
// whatever the threads, the chunks and the place where a walk fails or is
// cancelled, the sinks receive the same lines, points, count and error, bit
// for bit.

#include "DecimalSeparator.h"
#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ParallelWalk.h"
#include "Progress.h"
#include "ReferenceWalks.h"
#include "ScopedEnvironment.h"
#include "TabulateFunction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// Sets the walks' settings for one test and puts the defaults back after it.
// The scan walks every centre here: these tests are of the walk threads.
class WalkSettingsScope {
public:
    explicit WalkSettingsScope(WalkSettings settings)
    {
        settings.passQuiet = false;
        SetWalkSettings(settings);
    }
    ~WalkSettingsScope() { RestoreDefaultWalkSettings(); }
};

// Everything the sinks and the progress operation received, and how the walk
// ended.
struct Received {
    Lines lines;
    std::vector<std::string> minima;  // each centre, bracket and xmin handed to the minimum sink, in hex
    std::vector<std::string> points;  // x and y as their bits, in hex
    std::vector<double> shares;
    long result = -1;
    std::string errorKind;
    std::string errorMessage;
    bool operator==(const Received&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Received& r)
{
    out << "\n  " << r.lines.size() << " lines, " << r.points.size() << " points, " << r.shares.size()
        << " progress calls, result " << r.result << ", error " << r.errorKind << " " << r.errorMessage;
    for (const auto& line : r.lines)
        out << "\n  " << line;
    return out;
}

std::string PointBits(double x, double y)
{
    unsigned long long bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    char text[48];
    std::snprintf(text, sizeof text, "%016llx %016llx", bx, by);
    return text;
}

// A progress operation that notes each share and throws EAbort at call
// `stopAt` (none when negative).
Progress Noting(Received& received, long stopAt)
{
    return [&received, stopAt](double share) {
        received.shares.push_back(share);
        if (static_cast<long>(received.shares.size()) - 1 == stopAt)
            throw EAbort();
    };
}

template <class Walk>
Received Record(Walk walk)
{
    Received received;
    try {
        received.result = walk(received);
    } catch (const Exception& e) {
        received.errorKind = KindOf(e);
        received.errorMessage = e.what();
    }
    return received;
}

// A scan, FindMinima or the reference scan, into what `received` notes.
template <class Scan>
long ScanInto(const Scan& scan, long double a, long double b, long double h, long double eps, Received& received,
              long stopAt)
{
    return scan(
        a, b, h, eps, [&](const std::string& line) { received.lines.push_back(line); }, Noting(received, stopAt),
        [&](const FoundMinimum& found) {
            received.minima.push_back(Hex(found.centre) + " " + Hex(found.xLeft) + " " + Hex(found.xRight) + " " + Hex(found.xmin));
        });
}

// The reference scan, on this thread, f evaluated at every neighbour anew.
long PlainScan(long double a, long double b, long double h, long double eps, Received& received, long stopAt)
{
    return ScanInto(ReferenceScan, a, b, h, eps, received, stopAt);
}

long ScanOnThreads(long double a, long double b, long double h, long double eps, Received& received, long stopAt)
{
    return ScanInto(FindMinima, a, b, h, eps, received, stopAt);
}

// A step source whose n-th step is step·(1 + (n mod 5)/64) (step itself
// when failAt is -2) and that throws EConvertError at call failAt (none when
// negative).
StepSource Steps(long double step, long failAt)
{
    return [step, failAt, n = 0L]() mutable {
        if (n == failAt)
            throw EConvertError("'x' is not a valid floating point value");
        const long double s = failAt == -2 ? step : step * (1 + static_cast<long double>(n % 5) / 64);
        ++n;
        return s;
    };
}

// The table walked the plain way, on this thread, one point after another.
long PlainTable(long double a, long double b, long double step, long failAt, Received& received, long stopAt)
{
    const Progress progress = Noting(received, stopAt);
    const StepSource source = Steps(step, failAt);
    long double x = a;
    long untilProgress = kProgressInterval;
    for (;;) {
        const double xPoint = Checked(static_cast<double>(x));
        const double yPoint = Checked(static_cast<double>(f(x)));
        received.points.push_back(PointBits(xPoint, yPoint));
        const long double s = source();
        if (!(s > 0))
            throw EArgumentOutOfRangeException("The table step must be greater than 0");
        const long double next = Checked(x + s);
        if (!(next > x))
            throw EArgumentOutOfRangeException("The table step is too small to move x on from one point to the next");
        x = next;
        if (x > Checked(b + kTableEndSlack))
            break;
        if (--untilProgress == 0) {
            untilProgress = kProgressInterval;
            progress(CoveredShare(a, b, x));
        }
    }
    return static_cast<long>(received.points.size());
}

long TableOnThreads(long double a, long double b, long double step, long failAt, Received& received, long stopAt)
{
    TabulateFunction(
        a, b, Steps(step, failAt),
        [&](double x, double y, const std::string&, TColor) { received.points.push_back(PointBits(x, y)); },
        Noting(received, stopAt));
    return static_cast<long>(received.points.size());
}

// The fraction at which the golden-section search puts its points.
constexpr long double kGoldenFraction = 0.381966011L;

struct Case {
    long double a, b, h, eps;
};

// The i-th random case: ordinary intervals, grids through 0 (f divides by
// zero there), brackets around 0 (their golden-section search meets the
// pole), the overflow of e^x, steps of a few units in the last place; a
// tolerance that is met, or one that never is (0, below 0), whose searches
// end when their state repeats.
Case RandomCase(std::mt19937_64& random, int i, long double length)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    const double never = uniform(random);
    long double a, b, h, eps = never < 0.2 ? 0 : never < 0.3 ? -1 : std::pow(10.0L, -12 + 11 * uniform(random));
    switch (i % 6) {
    case 0:
    case 1:
        a = -15 + 30 * uniform(random);
        h = std::pow(10.0L, -3.5L + 2 * uniform(random));
        b = a + h * (1 + 2000 * uniform(random)) * length;
        break;
    case 2:
        h = std::ldexp(1.0L, -3 - static_cast<int>(8 * uniform(random)));
        a = -h * static_cast<int>(1 + 1000 * length * uniform(random));
        b = a + h * 1000 * length;
        break;
    case 3:
        // a = -(h - 2hr), exactly: a bracket whose golden-section search
        // puts its second point on 0, where f divides by zero.
        h = std::ldexp(1.0L, -3 - static_cast<int>(8 * uniform(random)));
        a = -(h - 2 * h * kGoldenFraction);
        b = a + h * 1000 * length;
        break;
    case 4:
        a = 11356.52L - 5 * uniform(random);
        h = 0.001L + 0.01L * uniform(random);
        b = a + 40 * length;
        break;
    default:
        a = std::ldexp(1.0L, static_cast<int>(1 + 12 * uniform(random))) * (random() & 1 ? 1 : -1);
        h = std::ldexp(std::fabs(a), -64) * (0.6L + 2 * uniform(random));
        a -= 40 * h;
        b = a + 600 * h * length;
        break;
    }
    return {a, b, h, eps};
}

::testing::Message Describe(const Case& c, const WalkSettings& s)
{
    return ::testing::Message() << "a " << Hex(c.a) << " b " << Hex(c.b) << " h " << Hex(c.h) << " eps " << Hex(c.eps)
                                << " threads " << s.threads << " chunk " << s.chunk << "x" << s.chunksPerThread;
}

class WalksOnThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFloatingPointEnvironment();
        SetDecimalSeparator(',');
    }
    void TearDown() override { SetDecimalSeparator('.'); }

    // Every walk on the threads, however short; chunks of random sizes.
    static WalkSettings Settings(std::mt19937_64& random, int threads)
    {
        return {threads, 0, 1 + static_cast<long>(random() % 97), 1 + static_cast<int>(random() % 3)};
    }
};

const int kThreadCounts[] = {1, 2, 3, 8};

TEST_F(WalksOnThreads, ScanReceivesWhatTheOneThreadWalkGives)
{
    std::mt19937_64 random(2026);
    int failed = 0, failedInSearch = 0, withLines = 0;
    for (int i = 0; i < 240; ++i) {
        const Case c = RandomCase(random, i, 1);
        const Received plain = Record([&](Received& r) { return PlainScan(c.a, c.b, c.h, c.eps, r, -1); });
        for (const int threads : kThreadCounts) {
            const WalkSettings settings = Settings(random, threads);
            SCOPED_TRACE(Describe(c, settings));
            const WalkSettingsScope scope(settings);
            const Received walked = Record([&](Received& r) { return ScanOnThreads(c.a, c.b, c.h, c.eps, r, -1); });
            ASSERT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
        failed += !plain.errorKind.empty();
        failedInSearch += i % 6 == 3 && plain.errorKind == KindOf<EZeroDivide>();
        withLines += !plain.lines.empty() && plain.result != 0;
    }
    // The sample holds failures, failures after lines, and scans that found
    // minima.
    EXPECT_GT(failed, 60);
    EXPECT_EQ(failedInSearch, 40);
    EXPECT_GT(withLines, 40);
}

TEST_F(WalksOnThreads, ManySearchesGiveTheLinesOfTheOneThreadWalk)
{
    // Thousands of minima with the program's own chunk sizes: their
    // golden-section searches run on the walk threads, tolerances met and
    // never met, and the lines come in the order of the walk on one thread.
    const Case cases[] = {{-20000, -1, 1, 0}, {-20000, -1, 1, 0.00001L}, {-3000, 12, 0.25L, -1}};
    for (const Case& c : cases) {
        const Received plain = Record([&](Received& r) { return PlainScan(c.a, c.b, c.h, c.eps, r, -1); });
        EXPECT_GT(plain.lines.size(), 400u);
        for (const int threads : {2, 3}) {
            RestoreDefaultWalkSettings();
            WalkSettings settings = CurrentWalkSettings();
            settings.threads = threads;
            settings.parallelFrom = 0;
            SCOPED_TRACE(Describe(c, settings));
            const WalkSettingsScope scope(settings);
            const Received walked = Record([&](Received& r) { return ScanOnThreads(c.a, c.b, c.h, c.eps, r, -1); });
            ASSERT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
    }
}

TEST_F(WalksOnThreads, ScanFailsWhereTheOneThreadWalkFails)
{
    // A grid through 0 with chunks of 8 centres: f divides by zero at the
    // centre `zero`, in the first chunk, the middle of one, the last one;
    // with 2 chunks a batch and 2 threads, four chunks to a batch.
    const long double h = 0x1p-4L;
    const struct {
        const char* name;
        long zero, centres;
    } cases[] = {
        {"first chunk", 3, 100}, {"middle of a chunk", 44, 100}, {"first centre of a chunk", 48, 100},
        {"last centre of a chunk", 47, 100}, {"last chunk", 97, 100}, {"the last centre", 99, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long double a = -h * static_cast<long double>(c.zero);
        const long double b = a + h * static_cast<long double>(c.centres);
        const Received plain = Record([&](Received& r) { return PlainScan(a, b, h, 1e-9L, r, -1); });
        EXPECT_EQ(plain.errorKind, KindOf<EZeroDivide>());
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            const WalkSettingsScope scope({threads, 0, 8, 2});
            const Received walked = Record([&](Received& r) { return ScanOnThreads(a, b, h, 1e-9L, r, -1); });
            EXPECT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
    }
}

TEST_F(WalksOnThreads, ACancelledScanLeavesWhatTheOneThreadWalkLeaves)
{
    // Walks of some ten progress calls, cancelled at a random call: the
    // lines before it, the calls up to it, EAbort; some fail before.
    std::mt19937_64 random(17);
    int cancelled = 0;
    for (int i = 0; i < 24; ++i) {
        const Case c = RandomCase(random, i, 30);
        const long stopAt = static_cast<long>(random() % 12);
        const Received plain = Record([&](Received& r) { return PlainScan(c.a, c.b, c.h, c.eps, r, stopAt); });
        for (const int threads : kThreadCounts) {
            const WalkSettings settings = Settings(random, threads);
            SCOPED_TRACE(Describe(c, settings) << " stop at call " << stopAt);
            const WalkSettingsScope scope({settings.threads, 0, settings.chunk * 40, settings.chunksPerThread});
            const Received walked = Record([&](Received& r) { return ScanOnThreads(c.a, c.b, c.h, c.eps, r, stopAt); });
            ASSERT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
        cancelled += plain.errorKind == KindOf<EAbort>();
    }
    EXPECT_GT(cancelled, 5);
}

TEST_F(WalksOnThreads, TableReceivesWhatTheOneThreadWalkGives)
{
    // Random tables, some through 0 (f divides by zero), some beyond the
    // doubles, some whose step source fails part way, some cancelled.
    std::mt19937_64 random(99);
    int failed = 0, cancelled = 0;
    for (int i = 0; i < 200; ++i) {
        std::uniform_real_distribution<double> uniform(0, 1);
        const bool longer = i % 4 == 0;
        const long points = static_cast<long>((longer ? 20000 : 300) * (0.2 + uniform(random)));
        long double step = std::ldexp(1.0L, -2 - static_cast<int>(10 * uniform(random)));
        long double a;
        switch (i % 3) {
        case 0:
            a = -step * static_cast<long double>(random() % (points + 1)) - step / 64 * (random() % 2);
            break;
        case 1:
            step = 0.01L + uniform(random);
            a = 700 - points * step * uniform(random);
            break;
        default:
            a = -20 + 40 * uniform(random);
            break;
        }
        const long double b = a + step * points;
        const long failAt = i % 5 == 1 ? static_cast<long>(random() % (points + 1)) : -1;
        const long stopAt = longer ? static_cast<long>(random() % 5) : -1;
        const Received plain = Record([&](Received& r) { return PlainTable(a, b, step, failAt, r, stopAt); });
        for (const int threads : kThreadCounts) {
            const WalkSettings settings = Settings(random, threads);
            SCOPED_TRACE(Describe({a, b, step, 0}, settings) << " step fails at " << failAt << " stop at " << stopAt);
            const WalkSettingsScope scope(settings);
            const Received walked = Record([&](Received& r) { return TableOnThreads(a, b, step, failAt, r, stopAt); });
            ASSERT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
        failed += !plain.errorKind.empty();
        cancelled += plain.errorKind == KindOf<EAbort>();
    }
    EXPECT_GT(failed, 60);
    EXPECT_GT(cancelled, 12);
}

TEST_F(WalksOnThreads, TableFailsWhereTheOneThreadWalkFails)
{
    // f divides by zero at point `zero` of a table with chunks of 8 points.
    const long double step = 0x1p-5L;
    const long cases[] = {2, 3, 30, 40, 47, 95, 98};
    for (const long zero : cases) {
        SCOPED_TRACE(zero);
        const long double a = -step * static_cast<long double>(zero);
        const long double b = a + step * 98;
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            const Received plain = Record([&](Received& r) { return PlainTable(a, b, step, -2, r, -1); });
            EXPECT_EQ(plain.errorKind, KindOf<EZeroDivide>());
            EXPECT_EQ(static_cast<long>(plain.points.size()), zero);
            const WalkSettingsScope scope({threads, 0, 8, 2});
            const Received walked = Record([&](Received& r) { return TableOnThreads(a, b, step, -2, r, -1); });
            EXPECT_EQ(walked, plain) << "plain:" << plain << "\nthreads:" << walked;
        }
    }
}

TEST_F(WalksOnThreads, TasksComputeInTheCoresSettingWhateverTheThreadThatHandsThemOver)
{
    // oneTBB gives the threads of an arena the floating-point setting of the
    // thread that first hands it work. Handed over from a thread with another
    // one (24-bit significands, rounding toward zero; SSE rounding down,
    // denormals flushed), a task still runs in the core's, and the thread
    // that handed it over keeps its own.
    constexpr std::uint16_t kForeignControl = 0x0C7F;
    constexpr std::uint32_t kForeignMxcsr = 0x1F80 | 0x2000 | 0x8000;
    // A thread count unlike the machine's: a new arena, first used below.
    const WalkSettingsScope scope({CurrentWalkSettings().threads + 1, 0, 16, 2});
    struct Seen {
        std::uint16_t control;
        std::uint32_t mxcsr;
    };
    const auto seen = std::make_shared<std::promise<Seen>>();
    std::future<Seen> inTask = seen->get_future();
    LoadFloatingPointSetting(kForeignControl, kForeignMxcsr);
    RunOnWalkThreads([seen] { seen->set_value({FpuControlWord(), SseControlWord()}); });
    const std::uint16_t callerControl = FpuControlWord();
    const std::uint32_t callerMxcsr = SseControlWord();
    SetFloatingPointEnvironment();
    EXPECT_EQ(callerControl, kForeignControl);
    EXPECT_EQ(callerMxcsr, kForeignMxcsr);
    ASSERT_EQ(inTask.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    const Seen task = inTask.get();
    EXPECT_EQ(task.control, kCoreControlWord);
    EXPECT_EQ(task.mxcsr, kCoreMxcsr);
}

TEST_F(WalksOnThreads, SettingsFollowWhatTheyAreTold)
{
    // A walk below the size stays on the calling thread; one thread keeps
    // every walk there; the count is clamped.
    const WalkSettingsScope scope({4, 1000, 16, 2});
    EXPECT_FALSE(ParallelWalkFor(999).has_value());
    ASSERT_TRUE(ParallelWalkFor(1000).has_value());
    EXPECT_EQ(ParallelWalkFor(1e300)->threads, 4);
    EXPECT_FALSE(ParallelWalkFor(std::nan("")).has_value());
    SetWalkSettings({1, 0, 16, 2});
    EXPECT_FALSE(ParallelWalkFor(1e9).has_value());
    SetWalkSettings({100000, 0, 0, 0});
    EXPECT_EQ(WalkThreads(), kMaxWalkThreads);
    EXPECT_EQ(CurrentWalkSettings().chunk, 1);
    RestoreDefaultWalkSettings();
    EXPECT_GE(WalkThreads(), 1);
}

TEST_F(WalksOnThreads, TheEnvironmentSetsTheThreads)
{
    // GOLDMIN_THREADS, when it is a whole number from 1 to kMaxWalkThreads;
    // anything else leaves the machine's count.
    {
        ScopedEnvironmentVariable threads("GOLDMIN_THREADS", nullptr);
        RestoreDefaultWalkSettings();
        const int machine = WalkThreads();
        EXPECT_GE(machine, 1);
        const struct {
            const char* text;
            int threads;
        } cases[] = {{"3", 3}, {"1", 1}, {"256", 256}, {"0", machine}, {"257", machine}, {"-2", machine},
                     {"2x", machine}, {"", machine}, {"four", machine}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            threads.Set(c.text);
            RestoreDefaultWalkSettings();
            EXPECT_EQ(WalkThreads(), c.threads);
        }
    }
    RestoreDefaultWalkSettings();
}
}  // namespace

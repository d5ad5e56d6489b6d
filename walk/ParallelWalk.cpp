#include "ParallelWalk.h"

#include "FloatEnv.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

bool QuietPassingByDefault()
{
    const char* text = std::getenv("GOLDMIN_QUIET_PASSING");
    return !(text && std::strcmp(text, "0") == 0);
}

namespace {
// Steps per task: some 0.8 ms of f, long enough that handing a task over
// costs nothing to speak of, short enough that a stop is seen at once.
constexpr long kChunk = 2048;
// Tasks per thread in one batch. Two keep the batches on their way small
// enough to stay in the cores' own caches: with four the table lost some 5%
// of its speed-up (goldmin_bench BM_speedUp).
constexpr int kChunksPerThread = 2;
// Below this many steps a walk stays on the calling thread, the start
// texts' scan among them: short walks lose more to handing work over than
// the threads gain. Set above where the threads begin to gain on a busy
// machine (goldmin_bench BM_scanLength shows it).
constexpr double kParallelFrom = 30000;

int ThreadsOfTheMachine()
{
    if (const char* text = std::getenv("GOLDMIN_THREADS")) {
        char* end = nullptr;
        const long threads = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && threads >= 1 && threads <= kMaxWalkThreads)
            return static_cast<int>(threads);
    }
    return std::clamp(oneapi::tbb::info::default_concurrency(), 1, kMaxWalkThreads);
}

WalkSettings DefaultSettings()
{
    return {ThreadsOfTheMachine(), kParallelFrom, kChunk, kChunksPerThread, QuietPassingByDefault()};
}

// The walk threads: one arena of as many slots as the settings ask, and, for
// more threads than cores (tests, benchmarks), the permission for them. At
// the program's end the arena goes and the threads are joined.
class TWalkThreads {
public:
    TWalkThreads() : handle_(oneapi::tbb::attach{}) { Apply(DefaultSettings()); }
    ~TWalkThreads()
    {
        arena_.reset();
        parallelism_.reset();
        oneapi::tbb::finalize(handle_, std::nothrow);
    }

    WalkSettings Settings()
    {
        const std::lock_guard lock(mutex_);
        return settings_;
    }
    void Set(const WalkSettings& settings)
    {
        const std::lock_guard lock(mutex_);
        Apply(settings);
    }
    std::shared_ptr<oneapi::tbb::task_arena> Arena()
    {
        const std::lock_guard lock(mutex_);
        return arena_;
    }

private:
    void Apply(const WalkSettings& settings)
    {
        settings_ = settings;
        settings_.threads = std::clamp(settings.threads, 1, kMaxWalkThreads);
        settings_.chunk = std::max(settings.chunk, 1L);
        settings_.chunksPerThread = std::max(settings.chunksPerThread, 1);
        if (arena_ && arena_->max_concurrency() == settings_.threads)
            return;
        // A walk still running keeps the old arena until it ends.
        arena_.reset();
        parallelism_.reset();
        if (settings_.threads > oneapi::tbb::info::default_concurrency())
            parallelism_ = std::make_unique<oneapi::tbb::global_control>(
                oneapi::tbb::global_control::max_allowed_parallelism, settings_.threads);
        arena_ = std::make_shared<oneapi::tbb::task_arena>(settings_.threads);
    }

    oneapi::tbb::task_scheduler_handle handle_;
    std::mutex mutex_;
    WalkSettings settings_;
    std::unique_ptr<oneapi::tbb::global_control> parallelism_;
    std::shared_ptr<oneapi::tbb::task_arena> arena_;
};

TWalkThreads& WalkThreadsOfTheProgram()
{
    static TWalkThreads threads;
    return threads;
}
}  // namespace

WalkSettings CurrentWalkSettings() { return WalkThreadsOfTheProgram().Settings(); }

void SetWalkSettings(const WalkSettings& settings) { WalkThreadsOfTheProgram().Set(settings); }

void RestoreDefaultWalkSettings() { WalkThreadsOfTheProgram().Set(DefaultSettings()); }

std::optional<WalkSettings> ParallelWalkFor(double steps)
{
    const WalkSettings settings = CurrentWalkSettings();
    if (settings.threads <= 1 || !(steps >= settings.parallelFrom))
        return std::nullopt;
    return settings;
}

double ApproximateSteps(long double a, long double b, long double step) noexcept
{
    const TCoreFloatingPoint setting;
    // Halves, so that b - a cannot overflow.
    const long double count = (b / 2 - a / 2) / step * 2 + 1;
    if (!(count <= std::numeric_limits<double>::max()))
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(count);
}

void RaiseRecorded(const std::exception_ptr& fault)
{
    ClearFloatingPointFlags();
    std::rethrow_exception(fault);
}

void RunOnWalkThreads(std::function<void()> task)
{
    const std::shared_ptr<oneapi::tbb::task_arena> arena = WalkThreadsOfTheProgram().Arena();
    arena->enqueue([task = std::move(task)] {
        // Every task computes in the core's setting, whatever thread runs it,
        // and leaves that thread's setting and flags as they were.
        const TCoreFloatingPoint setting;
        task();
    });
}

#pragma once
// The long walks (the minimum scan, the function table) on every core. The
// calling thread works out the walk's arguments in order (running sums,
// cheap), the walk threads evaluate f for them in chunks, each recording a
// value or the fault it met, and the calling thread then takes the values in
// walk order and hands points and lines over exactly as a walk on one thread
// would: the first fault in walk order is the one raised, whichever thread
// met it first. The threads are oneTBB's, kept for the program's life and
// joined at its end.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

// How the walks share their work.
struct WalkSettings {
    // Threads that evaluate f, the calling thread among them; 1 keeps every
    // walk on the calling thread.
    int threads = 1;
    // A walk of fewer steps (table points, scan centres) than this stays on
    // the calling thread: handing work to other threads costs more than it
    // saves there.
    double parallelFrom = 0;
    // Steps per task, and tasks per thread in one batch.
    long chunk = 1;
    int chunksPerThread = 1;
};

// The most threads a walk uses, whatever it is told.
inline constexpr int kMaxWalkThreads = 256;

// The settings in force: as many threads as the program may use cores, or
// the number in the environment variable GOLDMIN_THREADS (1 to
// kMaxWalkThreads), with the measured sizes below.
WalkSettings CurrentWalkSettings();
// For tests and benchmarks: the walks that start from now on use these.
void SetWalkSettings(const WalkSettings& settings);
// Back to the settings of the environment and the machine.
void RestoreDefaultWalkSettings();
inline int WalkThreads() { return CurrentWalkSettings().threads; }

// The settings to walk with on the walk threads, for a walk of about `steps`
// steps; none when it stays on the calling thread.
std::optional<WalkSettings> ParallelWalkFor(double steps);

// About (b - a)/step + 1, the number of steps of a walk over [a, b] (a < b),
// infinite when beyond the doubles. Leaves the floating-point flags as it
// found them.
double ApproximateSteps(long double a, long double b, long double step) noexcept;

// Whether two extended reals are the same bit for bit (so 0 and -0 differ).
inline bool SameBits(long double x, long double y) noexcept { return std::memcmp(&x, &y, 10) == 0; }

// Runs task(0), ..., task(count - 1) on the walk threads, each in the core's
// floating-point setting, while the calling thread goes on; Wait lends the
// calling thread to them. A task must not throw. The tasks run on the walk
// threads of the settings in force when this is made.
class TWalkTasks {
public:
    TWalkTasks();
    // Waits for the tasks still running.
    ~TWalkTasks();
    TWalkTasks(const TWalkTasks&) = delete;
    TWalkTasks& operator=(const TWalkTasks&) = delete;

    void Start(std::size_t count, std::function<void(std::size_t)> task);
    void Wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Two batches of a walk: the calling thread takes the values of one while
// the walk threads evaluate the next.
//   produce(batch) fills batch with the next arguments of the walk and
//     returns its number of chunks (0: the walk has no more);
//   evaluate(batch, chunk, stop) evaluates one chunk, returning early once
//     stop is set.
// Destroying the pipeline (at the walk's end, its error or its cancel) stops
// the chunks still running and waits for them.
template <class Batch>
class TBatchPipeline {
public:
    using Produce = std::function<std::size_t(Batch&)>;
    using Evaluate = std::function<void(Batch&, std::size_t chunk, const std::atomic<bool>& stop)>;

    TBatchPipeline(Produce produce, Evaluate evaluate) : produce_(std::move(produce)), evaluate_(std::move(evaluate)) {}
    ~TBatchPipeline()
    {
        stop_ = true;
        for (TWalkTasks& tasks : tasks_)
            tasks.Wait();
    }
    TBatchPipeline(const TBatchPipeline&) = delete;
    TBatchPipeline& operator=(const TBatchPipeline&) = delete;

    // The next batch of the walk with its values, or nullptr when there is
    // none. The batch returned before is given back for refilling.
    Batch* Next()
    {
        if (current_ < 0) {
            Launch(0);
            Launch(1);
        } else if (!done_) {
            Launch(current_);
        }
        const int next = current_ < 0 ? 0 : 1 - current_;
        if (!launched_[next])
            return nullptr;
        tasks_[next].Wait();
        launched_[next] = false;
        current_ = next;
        return &batches_[next];
    }

private:
    void Launch(int which)
    {
        if (done_)
            return;
        const std::size_t chunks = produce_(batches_[which]);
        if (chunks == 0) {
            done_ = true;
            return;
        }
        launched_[which] = true;
        Batch* batch = &batches_[which];
        tasks_[which].Start(chunks, [this, batch](std::size_t chunk) { evaluate_(*batch, chunk, stop_); });
    }

    Produce produce_;
    Evaluate evaluate_;
    std::atomic<bool> stop_{false};
    Batch batches_[2];
    TWalkTasks tasks_[2];
    bool launched_[2] = {false, false};
    int current_ = -1;
    bool done_ = false;
};

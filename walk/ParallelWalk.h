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
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // The scan passes the stretches it proves quiet without evaluating f
    // (QuietStretch.h), on the calling thread; off, it walks every centre.
    bool passQuiet = true;
};

// Whether the scan passes quiet stretches: on unless the environment has
// GOLDMIN_QUIET_PASSING=0, or a walk setting turns it off.
bool QuietPassingByDefault();

// The most threads a walk uses, whatever it is told.
inline constexpr int kMaxWalkThreads = 256;

// The settings in force: as many threads as the program may use cores, or
// the number in the environment variable GOLDMIN_THREADS (1 to
// kMaxWalkThreads), with the measured sizes below; GOLDMIN_QUIET_PASSING=0
// turns the passing of quiet stretches off.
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

// What a walk thread recorded for one value: nothing yet, the value, or the
// fault that computing it met.
enum class Got : std::uint8_t { nothing, value, fault };

// Raises on the calling thread a fault that a walk thread recorded, as a
// fault met there would be raised: with no flag left pending.
[[noreturn]] void RaiseRecorded(const std::exception_ptr& fault);

// Hands task to the walk threads, which run it in the core's
// floating-point setting; the calling thread goes on at once. A task must
// not throw, and must own (or share) all that it uses.
void RunOnWalkThreads(std::function<void()> task);

// The batches of a walk: the calling thread takes the values of one while
// the walk threads evaluate the next ones.
//   produce(batch) fills batch with the next arguments of the walk and
//     returns its number of chunks (0: the walk has no more);
//   evaluate(batch, chunk, stop) evaluates one chunk, returning early once
//     stop is set.
// The calling thread never waits for a chunk that another thread is in the
// middle of (a thread the system has put aside may hold it for
// milliseconds): it evaluates chunks not yet begun itself, and otherwise its
// walk computes the values it needs at once. Destroying the pipeline (at the
// walk's end, its error or its cancel) tells the chunks still running to stop
// and does not wait for them: each task holds its own batch and evaluate, so
// it may leave its chunk after the walk has returned.
// A walk's arguments (and so the table's calls of its step source) run at
// most this many batches ahead of what it has handed over: the one being
// handed over and the next ones, on their way.
inline constexpr int kWalkBatchesAhead = 3;

template <class Batch>
class TBatchPipeline {
public:
    using Produce = std::function<std::size_t(Batch&)>;
    // Runs on the walk threads, possibly after the walk has ended: it must
    // use nothing but its batch and what it holds itself.
    using Evaluate = std::function<void(Batch&, std::size_t chunk, const std::atomic<bool>& stop)>;

    // maxChunks: the most chunks that produce ever returns.
    TBatchPipeline(std::size_t maxChunks, Produce produce, Evaluate evaluate)
        : maxChunks_(maxChunks), produce_(std::move(produce)), shared_(std::make_shared<Shared>(std::move(evaluate)))
    {
    }
    // Tells the chunks still running to stop; a thread still in one keeps
    // its batch until it has left it.
    ~TBatchPipeline()
    {
        for (const auto& buffer : buffers_)
            buffer->stop = true;
    }
    TBatchPipeline(const TBatchPipeline&) = delete;
    TBatchPipeline& operator=(const TBatchPipeline&) = delete;

    // The next batch of the walk, or nullptr when there is none. Its values
    // may still be on their way: ask Ready before reading a chunk's.
    Batch* Next()
    {
        if (current_) {
            current_->phase = Phase::passed;
            current_->stop = true;
        }
        // The walk's next batch and the ones after it up to
        // kWalkBatchesAhead. A batch passed while a thread is still in one
        // of its chunks is left to it (that thread may be asleep); a new
        // buffer takes its place, so at most threads + kWalkBatchesAhead are
        // ever made.
        for (long ahead = produced_ - taken_; !done_ && ahead < kWalkBatchesAhead; ++ahead) {
            Buffer* free = nullptr;
            for (const auto& buffer : buffers_) {
                if (buffer->phase == Phase::free || (buffer->phase == Phase::passed && Close(*buffer))) {
                    free = buffer.get();
                    break;
                }
            }
            if (!free) {
                auto& made = buffers_.emplace_back(std::make_shared<Buffer>(maxChunks_));
                free = made.get();
                free->self = made;
            }
            Launch(*free);
        }
        current_ = nullptr;
        for (const auto& buffer : buffers_) {
            if (buffer->phase == Phase::launched && buffer->order == taken_) {
                current_ = buffer.get();
                ++taken_;
                return &current_->batch;
            }
        }
        return nullptr;
    }

    // Whether the values of a chunk of the batch that Next gave last are all
    // there; false when another thread is still evaluating it.
    bool Ready(std::size_t chunk)
    {
        for (;;) {
            if (current_->state[chunk].load(std::memory_order_acquire) == kDone)
                return true;
            if (EvaluateHere(*shared_, *current_, chunk))
                return true;
            if (!HelpWithAnother())
                return false;
        }
    }

private:
    enum class Phase { free, launched, passed };
    static constexpr int kNotBegun = 0, kRunning = 1, kDone = 2;

    // A chunk is begun by whoever turns kNotBegun into kRunning; kClosed
    // keeps a passed batch's chunks from being begun while it is refilled.
    static constexpr int kClosed = 3;

    struct Buffer {
        explicit Buffer(std::size_t maxChunks) : state(std::make_unique<std::atomic<int>[]>(maxChunks)), capacity(maxChunks)
        {
            for (std::size_t c = 0; c < capacity; ++c)
                state[c].store(kClosed, std::memory_order_relaxed);
        }
        Batch batch;
        std::unique_ptr<std::atomic<int>[]> state;
        std::size_t capacity;
        std::size_t chunks = 0;
        std::atomic<bool> stop{false};
        Phase phase = Phase::free;
        long order = 0;
        std::weak_ptr<Buffer> self;
    };
    struct Shared {
        explicit Shared(Evaluate e) : evaluate(std::move(e)) {}
        Evaluate evaluate;
    };

    // Closes a passed batch's chunks not begun; true when no thread is in
    // any of them any more, so that the batch can be refilled.
    static bool Close(Buffer& buffer)
    {
        bool idle = true;
        for (std::size_t c = 0; c < buffer.chunks; ++c) {
            int notBegun = kNotBegun;
            if (!buffer.state[c].compare_exchange_strong(notBegun, kClosed, std::memory_order_acq_rel) &&
                notBegun == kRunning)
                idle = false;
        }
        return idle;
    }

    // Fills the buffer with the walk's next batch and opens its chunks to the
    // walk threads, with one task each. A task may meet a later batch of the
    // same buffer; it then helps with that one.
    void Launch(Buffer& buffer)
    {
        buffer.phase = Phase::free;
        const std::size_t chunks = produce_(buffer.batch);
        if (chunks == 0) {
            done_ = true;
            return;
        }
        buffer.chunks = chunks;
        buffer.stop = false;
        buffer.phase = Phase::launched;
        buffer.order = produced_++;
        for (std::size_t c = 0; c < chunks; ++c)
            buffer.state[c].store(kNotBegun, std::memory_order_release);
        const std::shared_ptr<Buffer> held = buffer.self.lock();
        for (std::size_t c = 0; c < chunks; ++c) {
            RunOnWalkThreads([shared = shared_, held, c] {
                if (!held->stop.load(std::memory_order_relaxed))
                    EvaluateHere(*shared, *held, c);
            });
        }
    }

    // Evaluates the chunk on this thread unless another has begun it.
    static bool EvaluateHere(Shared& shared, Buffer& buffer, std::size_t chunk)
    {
        int notBegun = kNotBegun;
        if (!buffer.state[chunk].compare_exchange_strong(notBegun, kRunning, std::memory_order_acq_rel))
            return false;
        shared.evaluate(buffer.batch, chunk, buffer.stop);
        buffer.state[chunk].store(kDone, std::memory_order_release);
        return true;
    }

    // Evaluates some chunk not yet begun of this batch or a later one,
    // earliest first.
    bool HelpWithAnother()
    {
        for (long order = taken_ - 1; order < produced_; ++order) {
            for (const auto& buffer : buffers_) {
                if (buffer->phase != Phase::launched || buffer->order != order)
                    continue;
                for (std::size_t c = 0; c < buffer->chunks; ++c) {
                    if (buffer->state[c].load(std::memory_order_relaxed) == kNotBegun &&
                        EvaluateHere(*shared_, *buffer, c))
                        return true;
                }
            }
        }
        return false;
    }

    const std::size_t maxChunks_;
    Produce produce_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::shared_ptr<Buffer>> buffers_;
    Buffer* current_ = nullptr;
    long produced_ = 0;
    long taken_ = 0;
    bool done_ = false;
};

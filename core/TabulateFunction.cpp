#include "TabulateFunction.h"

#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ParallelWalk.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
// The table's walk, with the values of f and the steps taken from `points`,
// which either computes them at once or takes those computed before (the
// steps by the calling thread, f by the walk threads). Point i asks for f at
// its x, then for the step after it.
template <class Points>
void Tabulate(long double a, long double b, const PointSink& sink, const Progress& progress, std::uint64_t maxPoints,
              Points& points)
{
    const std::string noLabel;
    const long double end = Checked(b + kTableEndSlack);
    long double x = a;
    TProgressTick tick(a, b, progress);
    for (long i = 0;; ++i) {
        // No mistake in the caller's count may let the table grow unbounded.
        if (static_cast<std::uint64_t>(i) == maxPoints)
            throw EArgumentOutOfRangeException("The function table reached more points than the " +
                                               std::to_string(maxPoints) + " expected");
        // x is rounded before f is evaluated, f at the extended x.
        const double xPoint = Checked(static_cast<double>(x));
        const double yPoint = Checked(static_cast<double>(points.F(i, x)));
        sink(xPoint, yPoint, noLabel, clRed);

        const long double s = points.Step(i);
        if (!(s > 0))
            throw EArgumentOutOfRangeException("The table step must be greater than 0");
        const long double next = Checked(x + s);
        if (!(next > x))
            throw EArgumentOutOfRangeException("The table step is too small to move x on from one point to the next");
        x = next;
        if (x > end)
            break;
        tick.Step(x);
    }
}

struct PointSlot {
    long double x;
    long double step;
    long double y;
    Got got;
};

struct TableBatch {
    long first = 0;  // the walk's index of the first point
    std::vector<PointSlot> slots;
    // The step source's error after the last point, if that ended the batch.
    std::exception_ptr stepFault;
    // The fault that stopped each chunk.
    std::vector<std::exception_ptr> faults;
};

// The table's values: on the calling thread for a short table; for a long
// one, once the first step tells its length, the steps from the calling
// thread one batch ahead and f from the walk threads.
class TablePoints {
public:
    TablePoints(long double b, const StepSource& step) : b_(b), step_(step) {}

    long double F(long i, long double x)
    {
        if (i == 1 && !pipeline_)
            StartWalkThreads(x);
        if (const PointSlot* slot = Slot(i);
            slot && pipeline_->Ready(static_cast<std::size_t>((i - batch_->first) / chunk_)) &&
            slot->got != Got::nothing && SameBits(slot->x, x)) {
            if (slot->got == Got::fault)
                RaiseRecorded(batch_->faults[(i - batch_->first) / chunk_]);
            return slot->y;
        }
        return f(x);
    }

    long double Step(long i)
    {
        if (const PointSlot* slot = Slot(i)) {
            if (i == batch_->first + static_cast<long>(batch_->slots.size()) - 1 && batch_->stepFault)
                std::rethrow_exception(batch_->stepFault);
            return slot->step;
        }
        lastStep_ = step_();
        return lastStep_;
    }

private:
    // At point 1, once x and the first step are known: the rest of the table
    // goes to the walk threads when it is long enough.
    void StartWalkThreads(long double x)
    {
        const std::optional<WalkSettings> settings = ParallelWalkFor(ApproximateSteps(x, b_, lastStep_));
        if (!settings)
            return;
        chunk_ = settings->chunk;
        capacity_ = settings->chunk * settings->chunksPerThread * settings->threads;
        x_ = x;
        index_ = 1;
        end_ = b_ + kTableEndSlack;
        pipeline_ = std::make_unique<TBatchPipeline<TableBatch>>(
            static_cast<std::size_t>(settings->chunksPerThread) * settings->threads,
            [this](TableBatch& batch) { return Produce(batch); },
            [chunkSize = chunk_](TableBatch& batch, std::size_t chunk, const std::atomic<bool>& stop) {
                Evaluate(batch, chunk, chunkSize, stop);
            });
    }

    // Point i's slot: its x and step at once, its value once Ready.
    const PointSlot* Slot(long i)
    {
        if (!pipeline_ || i < 1)
            return nullptr;
        while (!batch_ || i >= batch_->first + static_cast<long>(batch_->slots.size())) {
            if (finished_)
                return nullptr;
            batch_ = pipeline_->Next();
            if (!batch_) {
                finished_ = true;
                return nullptr;
            }
        }
        return i >= batch_->first ? &batch_->slots[i - batch_->first] : nullptr;
    }

    // On the calling thread: the next points' x, with the step source called
    // once per point as the walk does, up to the point at which it stops.
    std::size_t Produce(TableBatch& batch)
    {
        batch.first = index_;
        batch.slots.clear();
        batch.stepFault = nullptr;
        while (!done_ && static_cast<long>(batch.slots.size()) < capacity_) {
            PointSlot slot{};
            slot.x = x_;
            try {
                slot.step = step_();
            } catch (...) {
                batch.stepFault = std::current_exception();
                batch.slots.push_back(slot);
                done_ = true;
                break;
            }
            batch.slots.push_back(slot);
            ++index_;
            const long double next = x_ + slot.step;
            if (!(slot.step > 0) || !Finite(next) || !(next > x_) || next > end_) {
                done_ = true;
                break;
            }
            x_ = next;
        }
        const std::size_t chunks = (batch.slots.size() + chunk_ - 1) / chunk_;
        batch.faults.assign(chunks, nullptr);
        return chunks;
    }

    // On a walk thread: f at one chunk's points in order, up to the first
    // fault. It may run after the walk has ended, so it uses only its
    // arguments.
    static void Evaluate(TableBatch& batch, std::size_t chunk, long chunkSize, const std::atomic<bool>& stop)
    {
        const long begin = static_cast<long>(chunk) * chunkSize;
        const long end = std::min<long>(begin + chunkSize, static_cast<long>(batch.slots.size()));
        for (long j = begin; j < end; ++j) {
            if (stop.load(std::memory_order_relaxed))
                return;
            PointSlot& slot = batch.slots[j];
            try {
                slot.y = f(slot.x);
            } catch (...) {
                batch.faults[chunk] = std::current_exception();
                slot.got = Got::fault;
                return;
            }
            slot.got = Got::value;
        }
    }

    const long double b_;
    const StepSource& step_;
    long double lastStep_ = 0;
    long chunk_ = 1;
    long capacity_ = 1;
    // The producer's place: the next point and its index.
    long double x_ = 0;
    long index_ = 0;
    long double end_ = 0;
    bool done_ = false;
    TableBatch* batch_ = nullptr;
    bool finished_ = false;
    std::unique_ptr<TBatchPipeline<TableBatch>> pipeline_;
};
}  // namespace

void TabulateFunction(long double a, long double b, const StepSource& step, const PointSink& sink,
                      const Progress& progress, std::uint64_t maxPoints)
{
    const TCoreFloatingPoint setting;
    TablePoints points(b, step);
    Tabulate(a, b, sink, progress, maxPoints, points);
}

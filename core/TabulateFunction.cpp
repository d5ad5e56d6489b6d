#include "TabulateFunction.h"

#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "ParallelWalk.h"

#include <algorithm>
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

// A batch of points. The calling thread writes the arguments, the walk
// threads the values, each into arrays of its own, so that no cache line is
// written from both sides.
struct TableBatch {
    long first = 0;  // the walk's index of the first point
    long count = 0;
    std::vector<long double> xs;
    std::vector<long double> steps;
    std::vector<long double> ys;
    std::vector<Got> got;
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
        if (InBatch(i) && Ready(i)) {
            const long j = i - batch_->first;
            if (batch_->got[j] != Got::nothing && SameBits(batch_->xs[j], x)) {
                if (batch_->got[j] == Got::fault)
                    RaiseRecorded(batch_->faults[j / chunk_]);
                return batch_->ys[j];
            }
        }
        return f(x);
    }

    long double Step(long i)
    {
        if (InBatch(i)) {
            const long j = i - batch_->first;
            if (j == batch_->count - 1 && batch_->stepFault)
                std::rethrow_exception(batch_->stepFault);
            return batch_->steps[j];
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

    // Whether point i is in the batch taken last, fetching batches as the
    // walk moves on: its x and step are there at once, its value once Ready.
    bool InBatch(long i)
    {
        if (!pipeline_ || i < 1)
            return false;
        while (!batch_ || i >= batch_->first + batch_->count) {
            if (finished_)
                return false;
            batch_ = pipeline_->Next();
            if (!batch_) {
                finished_ = true;
                return false;
            }
        }
        return i >= batch_->first;
    }

    // Whether the value of point i (in the batch) is there. The points
    // before readyEnd_ are known to be: one test per chunk, not per point.
    bool Ready(long i)
    {
        if (i < readyEnd_)
            return true;
        const long chunk = (i - batch_->first) / chunk_;
        if (!pipeline_->Ready(static_cast<std::size_t>(chunk)))
            return false;
        readyEnd_ = batch_->first + std::min((chunk + 1) * chunk_, batch_->count);
        return true;
    }

    // On the calling thread: the next points' x, with the step source called
    // once per point as the walk does, up to the point at which it stops.
    std::size_t Produce(TableBatch& batch)
    {
        batch.first = index_;
        batch.stepFault = nullptr;
        batch.xs.resize(static_cast<std::size_t>(capacity_));
        batch.steps.resize(static_cast<std::size_t>(capacity_));
        batch.ys.resize(static_cast<std::size_t>(capacity_));
        batch.got.resize(static_cast<std::size_t>(capacity_));
        long count = 0;
        while (!done_ && count < capacity_) {
            batch.xs[count] = x_;
            long double step = 0;
            try {
                step = step_();
            } catch (...) {
                batch.stepFault = std::current_exception();
                ++count;
                done_ = true;
                break;
            }
            batch.steps[count] = step;
            ++count;
            ++index_;
            const long double next = x_ + step;
            if (!(step > 0) || !Finite(next) || !(next > x_) || next > end_) {
                done_ = true;
                break;
            }
            x_ = next;
        }
        batch.count = count;
        const std::size_t chunks = (count + chunk_ - 1) / chunk_;
        batch.faults.assign(chunks, nullptr);
        return chunks;
    }

    // On a walk thread: f at one chunk's points in order, up to the first
    // fault. It may run after the walk has ended, so it uses only its
    // arguments.
    static void Evaluate(TableBatch& batch, std::size_t chunk, long chunkSize, const std::atomic<bool>& stop)
    {
        const long begin = static_cast<long>(chunk) * chunkSize;
        const long end = std::min<long>(begin + chunkSize, batch.count);
        std::fill(batch.got.begin() + begin, batch.got.begin() + end, Got::nothing);
        for (long j = begin; j < end; ++j) {
            if (stop.load(std::memory_order_relaxed))
                return;
            try {
                batch.ys[j] = f(batch.xs[j]);
            } catch (...) {
                batch.faults[chunk] = std::current_exception();
                batch.got[j] = Got::fault;
                return;
            }
            batch.got[j] = Got::value;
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
    long readyEnd_ = 0;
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

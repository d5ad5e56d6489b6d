#include "FindMinima.h"

#include "DecimalSeparator.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"
#include "ParallelWalk.h"
#include "QuietStretch.h"
#include "ReportLines.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {
// The scan's walk, with the values of f and the golden-section results taken
// from `values`, which either computes them at once or takes those the walk
// threads computed before. Either way they are asked for in the same order,
// with centre i's index: First (f at a), then for each centre Left (f at
// x - h, unless x - h is the previous centre bit for bit), Next (f at x + h,
// as the right neighbour or as the next centre) and Minimum (the
// golden-section search of a bracket). Before each centre, PassQuiet may
// move the walk past a stretch of centres that would hand nothing over, and
// `passing` past the stretches it proves quiet (the centre it lands on then
// has its value computed anew: f gives the same bits every time).
//
// A value of f is reused only for the same argument bit for bit, so the
// lines, the count and the errors are those of evaluating every time: the new
// centre is x + h, computed exactly as the right neighbour was; x - h is the
// previous centre only when the subtraction gives it.
template <class Values, class Passing>
int Scan(long double a, long double b, long double h, long double eps, const LineSink& sink,
         const Progress& progress, const MinimumSink& onMinimum, Values& values, Passing& passing)
{
    const char separator = DecimalSeparator();
    int k = 0;
    long double x = a;
    long double fx = values.First(x);
    bool havePrevious = false;
    long double xPrevious = 0;
    long double fPrevious = 0;
    TProgressTick tick(a, b, progress);
    for (long i = 0;; ++i) {
        // Chunks of centres in which the walk threads met no bracket and no
        // fault hand nothing over: the walk passes them at once.
        while (values.PassQuiet(i, x, fx, xPrevious, fPrevious, tick))
            havePrevious = true;
        if (passing.Pass(x, tick) > 0) {
            fx = values.Landed(x);
            havePrevious = false;
        }
        const long double xLeft = Checked(x - h);
        const long double fLeft = havePrevious && xLeft == xPrevious ? fPrevious : values.Left(i, xLeft);
        bool haveRight = false;
        long double fRight = 0;
        if (fx < fLeft) {
            const long double xRight = Checked(x + h);
            fRight = values.Next(i, xRight);
            haveRight = true;
            if (fx < fRight) {
                ++k;
                const long double xmin = values.Minimum(i, xLeft, xRight, eps);
                if (onMinimum)
                    onMinimum(FoundMinimum{x, xLeft, xRight, xmin});
                sink(MinimumLine(k, xmin, separator));
            }
        }

        const long double xNext = Checked(x + h);
        if (!(xNext > x))
            throw EArgumentOutOfRangeException("The search step is too small to move x on from one centre to the next");
        if (h > Checked(b - xNext))
            break;
        tick.Step(xNext);

        xPrevious = x;
        fPrevious = fx;
        havePrevious = true;
        x = xNext;
        fx = haveRight ? fRight : values.Next(i, x);
    }
    if (k == 0)
        sink(std::string(kNoMinimaLine));
    return k;
}

long double GoldenSectionOfF(long double xLeft, long double xRight, long double eps)
{
    long double xmin;
    GoldenSection(f, xLeft, xRight, eps, xmin);
    return xmin;
}

// Every value computed when the walk asks for it.
struct DirectValues {
    long double First(long double x) { return f(x); }
    long double Left(long, long double x) { return f(x); }
    long double Next(long, long double x) { return f(x); }
    long double Minimum(long, long double xLeft, long double xRight, long double eps)
    {
        return GoldenSectionOfF(xLeft, xRight, eps);
    }
    long double Landed(long double x) { return f(x); }
    // Nothing is known ahead: every centre is walked.
    bool PassQuiet(long&, long double&, long double&, long double&, long double&, TProgressTick&) { return false; }
};

// Every centre walked.
struct NoPassing {
    long double Pass(long double&, TProgressTick&) { return 0; }
};

// One centre of a batch, as a walk thread left it: its neighbours (x + h is
// also the next centre) and what f gave there.
struct CentreSlot {
    long double xLeft;
    long double xNext;
    long double fLeft;
    long double fNext;
    Got left;
    Got next;
};

struct MinimumFound {
    long centre;  // in the batch
    long double xmin;
    std::exception_ptr fault;
};

// One chunk of a batch: its first centre, from the calling thread, and what
// the walk thread left besides the values.
struct ChunkOutcome {
    long double x0;
    // The fault that stopped the chunk, and the golden-section searches of
    // its brackets.
    std::exception_ptr fault;
    std::vector<MinimumFound> minima;
    // Every centre evaluated, no bracket, no fault, and the walk goes on
    // after the chunk: the walk hands nothing over in it, and takes from it
    // only f at its last centre and at the centre after it.
    bool quiet;
    long double fLast;
    long double fEnd;
};

struct ScanBatch {
    long first = 0;  // the walk's index of the first centre
    long count = 0;
    // The walk ends at the batch's last centre (f at x + h is then
    // evaluated only when the left neighbour is higher, as the walk does).
    bool endsWalk = false;
    std::vector<CentreSlot> slots;
    std::vector<ChunkOutcome> chunks;
    // f at a, for the walk's first batch.
    long double fFirst = 0;
    Got firstGot = Got::nothing;
    std::exception_ptr firstFault;
};

// Thrown inside a golden-section search on a walk thread when the walk has
// stopped; never leaves the task.
struct WalkStopped {};

// The values computed on the walk threads, one batch ahead of the walk.
class ParallelValues {
public:
    ParallelValues(long double a, long double b, long double h, long double eps, const WalkSettings& settings)
        : b_(b), h_(h), chunk_(settings.chunk),
          capacity_(settings.chunk * settings.chunksPerThread * settings.threads), x_(a),
          pipeline_(static_cast<std::size_t>(settings.chunksPerThread) * settings.threads,
                    [this](ScanBatch& batch) { return Produce(batch); },
                    [chunkSize = chunk_, h, eps](ScanBatch& batch, std::size_t chunk, const std::atomic<bool>& stop) {
                        Evaluate(batch, chunk, chunkSize, h, eps, stop);
                    })
    {
    }

    long double First(long double x)
    {
        const ScanBatch* batch = Locate(0);
        if (batch && batch->first == 0 && pipeline_.Ready(0) && batch->firstGot != Got::nothing &&
            SameBits(batch->chunks[0].x0, x)) {
            if (batch->firstGot == Got::fault)
                RaiseRecorded(batch->firstFault);
            return batch->fFirst;
        }
        return f(x);
    }

    // Never called: this walk passes no stretch.
    long double Landed(long double x) { return f(x); }

    long double Left(long i, long double x)
    {
        if (const CentreSlot* slot = Slot(i); slot && slot->left != Got::nothing && SameBits(slot->xLeft, x))
            return Take(slot->left, slot->fLeft, i);
        return f(x);
    }

    long double Next(long i, long double x)
    {
        if (const CentreSlot* slot = Slot(i); slot && slot->next != Got::nothing && SameBits(slot->xNext, x))
            return Take(slot->next, slot->fNext, i);
        return f(x);
    }

    long double Minimum(long i, long double xLeft, long double xRight, long double eps)
    {
        if (const CentreSlot* slot = Slot(i); slot && SameBits(slot->xLeft, xLeft) && SameBits(slot->xNext, xRight)) {
            const long j = i - batch_->first;
            for (const MinimumFound& found : batch_->chunks[j / chunk_].minima) {
                if (found.centre == j) {
                    if (found.fault)
                        RaiseRecorded(found.fault);
                    return found.xmin;
                }
            }
        }
        return GoldenSectionOfF(xLeft, xRight, eps);
    }

    // At the first centre of a chunk that the walk threads found quiet:
    // moves the walk on to the centre after the chunk, through the same
    // running sums and progress ticks as one centre at a time.
    bool PassQuiet(long& i, long double& x, long double& fx, long double& xPrevious, long double& fPrevious,
                   TProgressTick& tick)
    {
        if (i != nextChunk_)
            return false;
        const ScanBatch* batch = Locate(i);
        if (!batch)
            return false;
        const long j = i - batch->first;
        const long chunk = j / chunk_;
        const long n = std::min(chunk_, batch->count - j);
        nextChunk_ = i + n;
        if (!pipeline_.Ready(static_cast<std::size_t>(chunk)))
            return false;
        readyEnd_ = i + n;
        const ChunkOutcome& outcome = batch->chunks[chunk];
        if (!outcome.quiet || !SameBits(outcome.x0, x))
            return false;
        for (long m = 0; m < n; ++m) {
            xPrevious = x;
            x = x + h_;
            tick.Step(x);
        }
        fPrevious = outcome.fLast;
        fx = outcome.fEnd;
        i += n;
        return true;
    }

private:
    // The batch that holds centre i, fetching batches as the walk moves on.
    const ScanBatch* Locate(long i)
    {
        while (!batch_ || i >= batch_->first + batch_->count) {
            if (finished_)
                return nullptr;
            batch_ = pipeline_.Next();
            if (!batch_) {
                finished_ = true;
                return nullptr;
            }
        }
        return i >= batch_->first ? batch_ : nullptr;
    }

    // Centre i's slot once its chunk's values are there; none while another
    // thread is still at them, and the walk then computes what it needs.
    const CentreSlot* Slot(long i)
    {
        const ScanBatch* batch = Locate(i);
        if (!batch)
            return nullptr;
        const long j = i - batch->first;
        // The centres before readyEnd_ are known to be there: one test per
        // chunk, not per centre.
        if (i >= readyEnd_) {
            const long chunk = j / chunk_;
            if (!pipeline_.Ready(static_cast<std::size_t>(chunk)))
                return nullptr;
            readyEnd_ = batch->first + std::min((chunk + 1) * chunk_, batch->count);
        }
        return &batch->slots[j];
    }

    long double Take(Got got, long double value, long i)
    {
        if (got == Got::fault)
            RaiseRecorded(batch_->chunks[(i - batch_->first) / chunk_].fault);
        return value;
    }

    // On the calling thread: the next centres' running sums, with the walk's
    // own tests of x - h, x + h and the end, up to the centre at which the
    // walk stops. Only each chunk's first centre is kept: the walk threads
    // go on from it with the same sums.
    std::size_t Produce(ScanBatch& batch)
    {
        batch.first = index_;
        batch.endsWalk = false;
        batch.firstGot = Got::nothing;
        batch.firstFault = nullptr;
        batch.slots.resize(static_cast<std::size_t>(capacity_));
        batch.chunks.resize(static_cast<std::size_t>((capacity_ + chunk_ - 1) / chunk_));
        long double x = x_;
        long count = 0;
        bool done = false;
        for (std::size_t chunk = 0; !done && count < capacity_; ++chunk) {
            ChunkOutcome& outcome = batch.chunks[chunk];
            outcome.x0 = x;
            outcome.fault = nullptr;
            outcome.minima.clear();
            outcome.quiet = false;
            for (const long chunkEnd = std::min(count + chunk_, capacity_); count < chunkEnd; x += h_) {
                if (!Finite(x - h_)) {
                    // The walk fails at this centre before it evaluates anything.
                    done = true;
                    break;
                }
                ++count;
                const long double xNext = x + h_;
                if (!Finite(xNext) || !(xNext > x) || !Finite(b_ - xNext) || h_ > b_ - xNext) {
                    batch.endsWalk = true;
                    done = true;
                    break;
                }
            }
        }
        x_ = x;
        index_ += count;
        batch.count = count;
        return static_cast<std::size_t>((count + chunk_ - 1) / chunk_);
    }

    // On a walk thread: f for one chunk's centres in the order in which the
    // walk asks for them, up to the first fault, and the golden-section
    // searches of its brackets. It may run after the walk has ended, so it
    // uses only its arguments.
    static void Evaluate(ScanBatch& batch, std::size_t chunk, long chunkSize, long double h, long double eps,
                         const std::atomic<bool>& stop)
    {
        const long begin = static_cast<long>(chunk) * chunkSize;
        const long end = std::min<long>(begin + chunkSize, batch.count);
        // The walk's last centre is this chunk's last.
        const bool endsHere = batch.endsWalk && end == batch.count;
        ChunkOutcome& outcome = batch.chunks[chunk];
        for (long j = begin; j < end; ++j) {
            batch.slots[j].left = Got::nothing;
            batch.slots[j].next = Got::nothing;
        }
        long double x = outcome.x0;
        long double fx;
        if (batch.first + begin == 0) {
            try {
                fx = f(x);
            } catch (...) {
                batch.firstFault = std::current_exception();
                batch.firstGot = Got::fault;
                return;
            }
            batch.fFirst = fx;
            batch.firstGot = Got::value;
        } else {
            // The centre's value belongs to the chunk before; a fault there
            // ends the walk before this chunk.
            try {
                fx = f(x);
            } catch (...) {
                return;
            }
        }
        const auto stopChecked = [&stop](long double t) {
            if (stop.load(std::memory_order_relaxed))
                throw WalkStopped();
            return f(t);
        };
        // Records f at x, or the fault it met, which stops the chunk.
        const auto record = [&outcome](long double x, long double& value, Got& got) {
            try {
                value = f(x);
            } catch (...) {
                outcome.fault = std::current_exception();
                got = Got::fault;
                return false;
            }
            got = Got::value;
            return true;
        };
        bool havePrevious = false;
        long double xPrevious = 0, fPrevious = 0;
        for (long j = begin; j < end; ++j) {
            if (stop.load(std::memory_order_relaxed))
                return;
            CentreSlot& slot = batch.slots[j];
            // The same sums as the walk's, in the same setting: the same bits.
            slot.xLeft = x - h;
            slot.xNext = x + h;
            long double fLeft = fPrevious;
            if (!(havePrevious && slot.xLeft == xPrevious)) {
                if (!record(slot.xLeft, slot.fLeft, slot.left))
                    return;
                fLeft = slot.fLeft;
            }
            const bool last = endsHere && j == end - 1;
            if (!Finite(slot.xNext) || (last && !(fx < fLeft)))
                return;
            if (!record(slot.xNext, slot.fNext, slot.next))
                return;
            const long double fNext = slot.fNext;
            if (fx < fLeft && fx < fNext) {
                long double xmin = 0;
                try {
                    GoldenSection(stopChecked, slot.xLeft, slot.xNext, eps, xmin);
                } catch (const WalkStopped&) {
                    return;
                } catch (...) {
                    outcome.minima.push_back({j, 0, std::current_exception()});
                    return;
                }
                outcome.minima.push_back({j, xmin, nullptr});
            }
            havePrevious = true;
            xPrevious = x;
            fPrevious = fx;
            x = slot.xNext;
            fx = fNext;
        }
        if (!endsHere && outcome.minima.empty()) {
            outcome.fLast = fPrevious;
            outcome.fEnd = fx;
            outcome.quiet = true;
        }
    }

    const long double b_, h_;
    const long chunk_;
    const long capacity_;
    // The producer's place: the next centre and its index.
    long double x_;
    long index_ = 0;
    ScanBatch* batch_ = nullptr;
    bool finished_ = false;
    // The walk's first centre of the next chunk to pass, and the centres
    // whose values are known to be there.
    long nextChunk_ = 0;
    long readyEnd_ = 0;
    TBatchPipeline<ScanBatch> pipeline_;
};
}  // namespace

int FindMinima(long double a, long double b, long double h, long double eps, const LineSink& sink,
               const Progress& progress, const MinimumSink& onMinimum)
{
    const TCoreFloatingPoint setting;
    if (!(h > 0))
        throw EArgumentOutOfRangeException("The search step must be greater than 0");
    if (ScanPassesQuiet(a, b, h, CurrentWalkSettings())) {
        DirectValues values;
        TQuietPassing passing(b, h);
        return Scan(a, b, h, eps, sink, progress, onMinimum, values, passing);
    }
    NoPassing none;
    if (const std::optional<WalkSettings> settings = ParallelWalkFor(ApproximateSteps(a, b, h))) {
        ParallelValues values(a, b, h, eps, *settings);
        return Scan(a, b, h, eps, sink, progress, onMinimum, values, none);
    }
    DirectValues values;
    return Scan(a, b, h, eps, sink, progress, onMinimum, values, none);
}

int FindMinimaWithProofFlaws(long double a, long double b, long double h, long double eps, const LineSink& sink,
                             const QuietProofFlaws& flaws)
{
    const TCoreFloatingPoint setting;
    if (!(h > 0))
        throw EArgumentOutOfRangeException("The search step must be greater than 0");
    DirectValues values;
    TQuietPassing passing(b, h, flaws);
    return Scan(a, b, h, eps, sink, {}, {}, values, passing);
}

#pragma once
// How a long walk (the minimum scan, the function table) tells its caller how
// far it has got, and how the caller stops it: the progress operation may
// throw (EAbort when the user cancels), and its error leaves the walk like
// any other, with what was handed over already staying with the sinks.
#include <cmath>
#include <functional>

// Takes the share of [a, b] covered so far: within [0, 1], and never less
// than at the call before.
using Progress = std::function<void(double fractionDone)>;

// The walks call the progress operation once every this many centres or
// points: a counter, not a clock, so the walk stays cheap and the same on
// every machine. Between two calls lie about a millisecond of work, so a
// cancel acts at once.
inline constexpr long kProgressInterval = 4096;

// The share of [a, b] (a < b) that a walk standing at x has covered, clamped
// to [0, 1] and non-decreasing in x. Leaves the floating-point flags as it
// found them.
double CoveredShare(long double a, long double b, long double x) noexcept;

// The walks' tick: Step(x) each time the walk moves on to its next centre
// or point x; every kProgressInterval-th step hands the share covered at x
// to the progress operation, when there is one.
class TProgressTick {
public:
    TProgressTick(long double a, long double b, const Progress& progress) : a_(a), b_(b), progress_(progress) {}

    void Step(long double x)
    {
        if (--untilProgress_ == 0) [[unlikely]] {
            untilProgress_ = kProgressInterval;
            if (progress_)
                progress_(CoveredShare(a_, b_, x));
        }
    }

    // n steps at once from x, each adding stride (x + k * stride exact):
    // at most one call of the progress operation, with the share at the
    // last of the steps on which a one-step walk would have called it.
    void Skip(long double n, long double x, long double stride)
    {
        if (n < untilProgress_) {
            untilProgress_ -= static_cast<long>(n);
            return;
        }
        const long double last = untilProgress_ + std::floor((n - untilProgress_) / kProgressInterval) * kProgressInterval;
        untilProgress_ = kProgressInterval - static_cast<long>(n - last);
        if (progress_)
            progress_(CoveredShare(a_, b_, x + last * stride));
    }

private:
    const long double a_;
    const long double b_;
    const Progress& progress_;
    long untilProgress_ = kProgressInterval;
};

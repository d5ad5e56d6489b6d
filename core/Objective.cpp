#include "Objective.h"

#include "FloatEnv.h"

#include <cmath>
#include <cstdint>

namespace {
// From 2^63 on, the x87 cosine has no argument reduction; the term is taken
// as 0 there.
constexpr long double kCosineLimit = 0x1p63L;
constexpr long double kCosineFactor = 30.0L;

// Runs one operation with the flags cleared before it and tested after it.
// The operation stores its result to a volatile, so the compiler can move
// neither the operation out from between the two nor another one in.
template <class Operation>
inline void Guarded(Operation operation)
{
    ClearFloatingPointFlags();
    operation();
    RaiseFloatingPointFault(FpuStatusWord());
}

// The slow path, taken only when the fast one saw a fault flag or a result
// that is not finite: f once more, one operation at a time, so that the error
// raised is that of the first operation that faulted.
[[gnu::noinline, gnu::cold]] long double EvaluateStepByStep(long double x)
{
    volatile long double u, c, t, v, result;
    Guarded([&] { u = expl(x); });
    Guarded([&] { c = x * x; });
    Guarded([&] { c = c * x; });
    Guarded([&] { t = u / c; });
    Guarded([&] { v = std::fabs(x) < kCosineLimit ? cosl(x) : 0.0L; });
    Guarded([&] { v = v * kCosineFactor; });
    Guarded([&] { result = t - v; });
    // No flag raised and still no finite value: a NaN argument.
    if (!(std::fabs(result) <= LDBL_MAX))
        RaiseNonFinite(result);
    return result;
}
}  // namespace

long double f(long double x)
{
    // The status word is read once, at the end, and tied to the result so that
    // no operation of f moves past it. The flags are not cleared first
    // (fnclex alone would cost a quarter of f): a fault flag left by earlier
    // work only sends this one call down the slow path, which clears the
    // flags, finds no fault and returns the same value.
    const long double u = expl(x);
    long double c = x * x;
    c = c * x;
    const long double t = u / c;
    long double v = std::fabs(x) < kCosineLimit ? cosl(x) : 0.0L;
    v = v * kCosineFactor;
    long double result = t - v;
    const std::uint16_t status = FpuStatusWordAfter(result);
    if ((status & kFpuFaults) || !(std::fabs(result) <= LDBL_MAX)) [[unlikely]]
        return EvaluateStepByStep(x);
    return result;
}

#include "FloatEnv.h"

#include "Errors.h"

#include <cstdint>

namespace {
// All six exceptions masked (faults are found from the flags), precision
// control 64-bit significand, rounding to nearest.
constexpr std::uint16_t kControlWord = 0x037F;

std::uint16_t StatusWord() noexcept
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status;
}
}  // namespace

void SetFloatingPointEnvironment() noexcept
{
    const std::uint16_t control = kControlWord;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(control) : "memory");
}

void ClearFloatingPointFlags() noexcept { asm volatile("fnclex" ::: "memory"); }

void RaiseFloatingPointFault(unsigned statusWord)
{
    if (!(statusWord & kFpuFaults))
        return;
    ClearFloatingPointFlags();
    if (statusWord & kFpuInvalid)
        throw EInvalidOp();
    if (statusWord & kFpuZeroDivide)
        throw EZeroDivide();
    throw EOverflow();
}

void CheckFloatingPointFlags() { RaiseFloatingPointFault(StatusWord()); }

void RaiseNonFinite(long double value)
{
    ClearFloatingPointFlags();
    if (std::isnan(value))
        throw EInvalidOp();
    throw EOverflow();
}

/*
 * Loads the core's control words and turns raised fault flags or non-finite results into
 * exceptions, clearing the flags before each throw.
 */
#include "FloatEnv.h"

#include "Errors.h"

void SetFloatingPointEnvironment() noexcept
{
    const std::uint16_t control = kCoreControlWord;
    const std::uint32_t mxcsr = kCoreMxcsr;
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" ::"m"(control), "m"(mxcsr) : "memory");
}

void RaiseFloatingPointFault(unsigned statusWord)
{
    if (!(statusWord & kFpuFaults))
        return;
    ClearFloatingPointFlags();
    if (statusWord & kFpuInvalid)
        throw EInvalidOp();
    if (statusWord & kFpuZeroDivide)
        throw EZeroDivide();
    // Overflow is all that remains here: the mask test returned for a status without faults.
    throw EOverflow();
}

void CheckFloatingPointFlags() { RaiseFloatingPointFault(FpuStatusWord()); }

void RaiseNonFinite(long double value)
{
    ClearFloatingPointFlags();
    if (std::isnan(value))
        throw EInvalidOp();
    throw EOverflow();
}

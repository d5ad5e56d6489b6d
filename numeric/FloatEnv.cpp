/*
 * Turns fault flags or a non-finite result into a thrown EMathError, clearing the flags first.
 */
#include "FloatEnv.h"

#include "Errors.h"

void RaiseFloatingPointFault(unsigned statusWord)
{
    if (!(statusWord & kFpuFaults))
        return;
    ClearFloatingPointFlags();
    if (statusWord & kFpuInvalid)
        throw EInvalidOp();
    if (statusWord & kFpuZeroDivide)
        throw EZeroDivide();
    // Only the overflow bit can be left here.
    throw EOverflow();
}

void RaiseNonFinite(long double value)
{
    ClearFloatingPointFlags();
    if (std::isnan(value))
        throw EInvalidOp();
    throw EOverflow();
}

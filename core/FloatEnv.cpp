#include "FloatEnv.h"

#include "Errors.h"

namespace {
// The 28-byte protected-mode layout that fnstenv stores.
struct X87Environment {
    std::uint16_t controlWord, unused0;
    std::uint16_t statusWord, unused1;
    std::uint16_t tagWord, unused2;
    std::uint32_t instructionAndOperandPointers[4];
};
static_assert(sizeof(X87Environment) == 28);
}  // namespace

void SetFloatingPointEnvironment() noexcept
{
    const std::uint16_t control = kCoreControlWord;
    const std::uint32_t mxcsr = kCoreMxcsr;
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" ::"m"(control), "m"(mxcsr) : "memory");
}

void TCoreFloatingPoint::RestoreFlags(std::uint16_t status) noexcept
{
    // The register tags and the stack top are kept as they are now: the
    // compiler may be holding values on the register stack.
    X87Environment current;
    asm volatile("fnstenv %0" : "=m"(current) : : "memory");
    current.statusWord = static_cast<std::uint16_t>((current.statusWord & ~kFpuStatusFlags) | (status & kFpuStatusFlags));
    asm volatile("fldenv %0" : : "m"(current) : "memory");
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

#pragma once
// The floating-point environment in which the core computes: 64-bit
// significands, round to nearest; invalid operation, division by zero and
// overflow are errors, underflow, denormals and inexact results are not.
//
// Faults are detected by testing the x87 exception flags after the
// operations (the masks stay set), so a faulting operation never traps; the
// check turns a raised flag into the matching EMathError, clearing the flags
// first so that nothing is left pending.
//
// The setting belongs to the thread, and anything else in the process (a
// library, a plugin, a driver) may leave another one behind; so every entry
// of the core that computes makes its own with TCoreFloatingPoint.

#include <cfloat>
#include <cmath>
#include <cstdint>

// x87 control word of the core: all six exceptions masked (faults are found
// from the flags), precision control 64-bit significand, rounding to nearest.
inline constexpr std::uint16_t kCoreControlWord = 0x037F;
// SSE control of the core: all exceptions masked, round to nearest, no
// flushing of denormals (the core's few double operations follow it).
inline constexpr std::uint32_t kCoreMxcsr = 0x1F80;

// x87 status word bits of the faults that are errors.
inline constexpr unsigned kFpuInvalid = 0x01;
inline constexpr unsigned kFpuZeroDivide = 0x04;
inline constexpr unsigned kFpuOverflow = 0x08;
inline constexpr unsigned kFpuFaults = kFpuInvalid | kFpuZeroDivide | kFpuOverflow;
// The six exception flags, the stack fault and the summary bit; not the
// condition codes or the stack top.
inline constexpr unsigned kFpuStatusFlags = 0x00FF;

inline std::uint16_t FpuStatusWord() noexcept
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status;
}

// The status word, read once `result` is computed. A memory clobber orders
// memory only: arithmetic kept in registers could still move past a plain
// read. Naming the result as the read's operand on top of the register stack
// keeps every operation that computes it before the read, at no cost.
[[gnu::always_inline]] inline std::uint16_t FpuStatusWordAfter(long double& result) noexcept
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status), "+t"(result));
    return status;
}

inline std::uint16_t FpuControlWord() noexcept
{
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control)::"memory");
    return control;
}

inline std::uint32_t SseControlWord() noexcept
{
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr)::"memory");
    return mxcsr;
}

// Clears the x87 exception flags.
inline void ClearFloatingPointFlags() noexcept { asm volatile("fnclex" ::: "memory"); }

// Clears the x87 exception flags and loads both control words.
inline void LoadFloatingPointSetting(std::uint16_t control, std::uint32_t mxcsr) noexcept
{
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(control), "m"(mxcsr) : "memory");
}

// Sets the core's setting and clears the exception flags, for good: for a
// thread's start, and for tests.
inline void SetFloatingPointEnvironment() noexcept { LoadFloatingPointSetting(kCoreControlWord, kCoreMxcsr); }

// The core's setting for as long as it lives, whatever the thread had: made
// with the flags cleared; on the way out the caller's control words and its
// exception flags are put back exactly, so that nothing the core raised
// reaches the caller's own checks and a flag the caller had pending stays
// pending. Entries nest freely. (fesetenv would leave the denormal flag.)
class TCoreFloatingPoint {
public:
    TCoreFloatingPoint() noexcept
        : savedControl_(FpuControlWord()), savedStatus_(FpuStatusWord()), savedMxcsr_(SseControlWord())
    {
        SetFloatingPointEnvironment();
    }

    ~TCoreFloatingPoint()
    {
        LoadFloatingPointSetting(savedControl_, savedMxcsr_);
        if ((savedStatus_ & kFpuStatusFlags) != 0)
            RestoreFlags(savedStatus_);
    }

    TCoreFloatingPoint(const TCoreFloatingPoint&) = delete;
    TCoreFloatingPoint& operator=(const TCoreFloatingPoint&) = delete;

private:
    // Flags can only be set through a whole environment. The register tags
    // and the stack top are kept as they are now: the compiler may be
    // holding values on the register stack.
    static void RestoreFlags(std::uint16_t status) noexcept
    {
        // The 28-byte protected-mode layout that fnstenv stores.
        struct X87Environment {
            std::uint16_t controlWord, unused0;
            std::uint16_t statusWord, unused1;
            std::uint16_t tagWord, unused2;
            std::uint32_t instructionAndOperandPointers[4];
        };
        static_assert(sizeof(X87Environment) == 28);
        X87Environment current;
        asm volatile("fnstenv %0" : "=m"(current) : : "memory");
        current.statusWord =
            static_cast<std::uint16_t>((current.statusWord & ~kFpuStatusFlags) | (status & kFpuStatusFlags));
        asm volatile("fldenv %0" : : "m"(current) : "memory");
    }

    std::uint16_t savedControl_;
    std::uint16_t savedStatus_;
    std::uint32_t savedMxcsr_;
};

// Clears the flags and throws the error of the first fault in statusWord, in
// the processor's order of priority (invalid, division by zero, overflow).
// Returns when statusWord holds none of them.
void RaiseFloatingPointFault(unsigned statusWord);

// Clears the flags and throws EInvalidOp for a NaN, EOverflow otherwise.
[[noreturn]] void RaiseNonFinite(long double value);

// Whether value is a finite extended real (no infinity, no NaN).
inline bool Finite(long double value) { return std::fabs(value) <= LDBL_MAX; }

// Guards the core's own +, - and * (and the rounding to double) on finite
// operands. The only fault these can raise is overflow, and with overflow
// masked its result is an infinity, so a test of the result alone tells
// whether the operation faulted; no value that came from a fault is used.
inline long double Checked(long double value)
{
    if (!Finite(value)) [[unlikely]]
        RaiseNonFinite(value);
    return value;
}

inline double Checked(double value)
{
    if (!(std::fabs(value) <= DBL_MAX)) [[unlikely]]
        RaiseNonFinite(value);
    return value;
}

#pragma once
// The floating-point environment in which the core computes: 64-bit
// significands, round to nearest; invalid operation, division by zero and
// overflow are errors, underflow, denormals and inexact results are not.
//
// Faults are detected by testing the x87 exception flags after the
// operations (the masks stay set), so a faulting operation never traps; the
// check turns a raised flag into the matching EMathError, clearing the flags
// first so that nothing is left pending.

#include <cfenv>
#include <cfloat>
#include <cmath>

// Sets precision control to 64 bits and rounding to nearest, and clears the
// exception flags. Called once at program start.
void SetFloatingPointEnvironment() noexcept;

// Clears the x87 exception flags.
void ClearFloatingPointFlags() noexcept;

// Puts the exception flags back as they were when it was made: for side work
// (estimates, checks) whose own flags must not reach the fault checks of the
// caller, nor wipe a flag the caller has pending.
class TKeptFloatingPointFlags {
public:
    TKeptFloatingPointFlags() noexcept { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    ~TKeptFloatingPointFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
    TKeptFloatingPointFlags(const TKeptFloatingPointFlags&) = delete;
    TKeptFloatingPointFlags& operator=(const TKeptFloatingPointFlags&) = delete;

private:
    std::fexcept_t flags_;
};

// Throws EInvalidOp, EZeroDivide or EOverflow when the matching flag is raised
// (after clearing the flags); does nothing otherwise.
void CheckFloatingPointFlags();

// x87 status word bits of the faults that are errors.
inline constexpr unsigned kFpuInvalid = 0x01;
inline constexpr unsigned kFpuZeroDivide = 0x04;
inline constexpr unsigned kFpuOverflow = 0x08;
inline constexpr unsigned kFpuFaults = kFpuInvalid | kFpuZeroDivide | kFpuOverflow;

// Clears the flags and throws the error of the first fault in statusWord, in
// the processor's order of priority (invalid, division by zero, overflow).
// Returns when statusWord holds none of them.
void RaiseFloatingPointFault(unsigned statusWord);

// Clears the flags and throws EInvalidOp for a NaN, EOverflow otherwise.
[[noreturn]] void RaiseNonFinite(long double value);

// Guards the core's own +, - and * (and the rounding to double) on finite
// operands. The only fault these can raise is overflow, and with overflow
// masked its result is an infinity, so a test of the result alone tells
// whether the operation faulted; no value that came from a fault is used.
inline long double Checked(long double value)
{
    if (!(std::fabs(value) <= LDBL_MAX)) [[unlikely]]
        RaiseNonFinite(value);
    return value;
}

inline double Checked(double value)
{
    if (!(std::fabs(value) <= DBL_MAX)) [[unlikely]]
        RaiseNonFinite(value);
    return value;
}

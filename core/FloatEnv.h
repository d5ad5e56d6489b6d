#pragma once
// The floating-point environment in which the core computes: 64-bit
// significands, round to nearest; invalid operation, division by zero and
// overflow are errors, underflow, denormals and inexact results are not.
//
// Faults are detected by testing the x87 exception flags after the
// operations (the masks stay set), so a faulting operation never traps; the
// check turns a raised flag into the matching EMathError, clearing the flags
// first so that nothing is left pending.

// Sets precision control to 64 bits and rounding to nearest, and clears the
// exception flags. Called once at program start.
void SetFloatingPointEnvironment() noexcept;

// Clears the x87 exception flags.
void ClearFloatingPointFlags() noexcept;

// Throws EInvalidOp, EZeroDivide or EOverflow when the matching flag is raised
// (after clearing the flags); does nothing otherwise.
void CheckFloatingPointFlags();

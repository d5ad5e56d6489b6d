#pragma once
// Whether a walk from `from` to `to` in steps of `step` moves at every x it
// can reach: step > 0 and x + step > x across the whole interval. A walk with
// a step that fails this would never end.
//
// It covers x up to to + 1e-10 (the table's slack at its end), so one call
// serves both the scan and the table, and it refuses every step with which
// FindMinima or TabulateFunction would stop with their error for a step that
// does not move x. Leaves the floating-point flags as it found them.
bool StepAdvances(long double from, long double to, long double step) noexcept;

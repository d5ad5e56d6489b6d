#pragma once
// Whether a walk from `from` to `to` in steps of `step` moves at every x it
// can reach: step > 0 and x + step > x across the whole interval. A walk with
// a step that fails this would never end.
bool StepAdvances(long double from, long double to, long double step) noexcept;

#pragma once
// The function whose minima goldmin finds: f(x) = e^x / x^3 - 30 cos x, in
// 80-bit extended arithmetic. Throws EZeroDivide or EOverflow (Errors.h), or
// EInvalidOp for a NaN argument, and never returns an infinity or a NaN.
long double f(long double x);

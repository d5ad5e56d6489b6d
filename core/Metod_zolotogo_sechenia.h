#pragma once
// Golden-section search. Narrows [lo, hi] around one local minimum of func
// until the bracket is narrower than eps and writes its midpoint to xmin.
//
// template <class Func>
// void GoldenSection(Func&& func, long double lo, long double hi, long double eps, long double& xmin);

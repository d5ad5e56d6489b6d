#pragma once
// The bound on the function table that the command refuses beyond.
#include <cstdint>

// The most points the chart is given: a million points already put more
// than a thousand on each pixel column of the plot; more would only make
// the window slow and take memory without showing anything more.
inline constexpr std::uint64_t kMaxTablePoints = 1'000'000;

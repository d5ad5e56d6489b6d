#pragma once
// The bounds on a run that the command refuses beyond.
#include <cstdint>

// The most points the chart is given: a million points already put more
// than a thousand on each pixel column of the plot; more would only make
// the window slow and take memory without showing anything more.
inline constexpr std::uint64_t kMaxTablePoints = 1'000'000;

// The most minima a run may be expected to list (ExpectedMinima): each takes
// about 650 bytes in the list, the chart, the traces and the check, so that
// five million take some 3 GB, what a desktop can spare; beyond that a run
// would only fill the memory with a list that nobody reads line by line.
inline constexpr std::uint64_t kMaxListedMinima = 5'000'000;

#pragma once
// What a run of the find-minimum command will do, known before it starts:
// whether its two walks (the minimum scan with the search step h, the
// function table with the table step) end at all, and how many centres and
// points they make. The counts agree with FindMinima and TabulateFunction
// point for point, so a caller can refuse a run, or judge its time, on them.
#include <cstdint>
#include <optional>

// A count at or beyond this stands for "this many or more".
inline constexpr std::uint64_t kCountBeyond = UINT64_MAX;

struct WalkCount {
    enum Verdict {
        Counted,      // the walk ends after `count` centres or points
        NotPositive,  // the step is not above 0 (or not a number)
        NeverEnds,    // somewhere on the way x + step rounds back to x
    };
    Verdict verdict = Counted;
    std::uint64_t count = 0;

    bool operator==(const WalkCount&) const = default;
};

struct RunCount {
    WalkCount scan;   // the centres that FindMinima tests
    WalkCount table;  // the points that TabulateFunction hands over
};

// For a < b, in the core's floating-point setting, leaving the caller's as it
// was. The scan's centres run from a while h <= b - x; the table's points
// from a while x <= b + kTableEndSlack, every sum rounded as the walks round
// it. Without a table step (its text does not convert, and the table's step
// source fails at its first call) the table makes one point. A walk that
// fails on the way (f, or a sum beyond the reals) stops earlier than counted.
//
// The count is exact and cheap however long the walk: within one binade the
// spacing of the reals is fixed, and after two steps there x + step adds the
// same amount every time (a tie rounds to an even significand, after which
// the parity no longer changes), so the walk strides through the rest of
// the binade at once. Steps are taken one by one only at a binade's edges
// and at the walk's end, a few per binade the walk crosses.
RunCount CountRunWork(long double a, long double b, long double h, std::optional<long double> tableStep) noexcept;

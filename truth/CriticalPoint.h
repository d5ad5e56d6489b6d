#pragma once
// One critical point of the exact f as the truth proves it, the exact reals
// it is placed with, and the limits of the work that finds it: shared by the
// interval machinery (CriticalPointsArb.h) and the whole interval's account
// (CriticalPoints.h).
#include <atomic>
#include <chrono>

// An exact real: head + tail, both extended (128 significant bits).
struct TWideReal {
    long double head = 0;
    long double tail = 0;
};

struct TCriticalPoint {
    bool isMinimum = false;  // else a maximum (the sign of f'' there)
    long double x = 0;       // x*, rounded to the nearest extended real
    long double value = 0;   // f(x*) of the exact f, rounded to nearest
    TWideReal lower;         // x* lies in [lower, upper],
    TWideReal upper;         // narrower than 1e-30 of |x*|
};

// Why a check covers less than it was asked for.
enum class TTruthGap {
    none,
    cancelled,       // the caller asked it to stop
    outOfTime,       // the time budget ran out
    belowCosineCut,  // part of the interval lies below -2^63
    unresolved,      // an enclosure could not be made narrow enough
};

// How long a check may take, and how it is told to stop.
struct TTruthLimits {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;
};

// Thrown out of the work when a limit is reached; carries the gap.
struct TTruthStopped {
    TTruthGap gap;
};

// Throws TTruthStopped when limits say to stop.
void CheckTruthLimits(const TTruthLimits& limits);

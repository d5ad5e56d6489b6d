#pragma once
// The one sentence that sums up a run's check against the true minima of f,
// as the chart shows it in its corner and the batch program writes it, and
// the short numbers it is written with. UTF-8, no Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "FindMinima.h"
#include "ScanCheck.h"

// How long a check may take before it says it was not completed.
inline constexpr int kCheckBudgetSeconds = 5;

// One run to check: its interval, how far its scan walked, its step and the
// minima it reported, in the list's order, each with its bracket.
struct TRunToCheck {
    long double a = 0, b = 0;
    long double walkedTo = 0;
    bool walkedAll = true;
    long double h = 0;
    std::vector<FoundMinimum> minima;
};

// The sentence for a finished check.
std::string CheckSummary(const TRunToCheck& run, const TScanCheck& check, char separator);
// The sentence for a check that stopped before its end (or the prefix of
// one that left a part out).
std::string CheckGapText(TTruthGap gap);

// The Russian word for n things: one (1, 21, ...), few (2-4, 22-24, ...) or
// many (0, 5-20, 25-30, ...).
std::string RussianPlural(std::int64_t n, const char* one, const char* few, const char* many);
// x with 7 decimals, in the separator given; from 10^7 on as ShortNumber.
std::string ApproximateNumber(long double x, char separator);
// A number of the interval written short, in the separator given; from 10^7
// on as the list writes numbers.
std::string ShortNumber(long double x, char separator);

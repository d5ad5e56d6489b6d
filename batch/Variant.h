#pragma once
// One variant of the lab, computed as the window's find-minimum command
// computes it for the same texts (RunCommand.h, FindMinima), and checked
// against the true minima of f (ScanCheck.h). No Qt.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GoldenSectionTrace.h"
#include "ScanCheck.h"
#include "VariantFile.h"

enum class TVariantStatus {
    computed,    // the scan went through
    inputError,  // refused or not converted, or a malformed row: a message
    failed,      // f failed on the way: the lines before it and the message
    tooLong,     // the work estimate is over the limit: skipped
    stopped,     // interrupted: the lines so far and the stop line
};

// One line of the list, and the check's verdict on it.
struct TVariantLine {
    std::string text;
    // The minimum the line reports; none for the no-minima line.
    std::optional<FoundMinimum> minimum;
    std::optional<TBracketVerdict> verdict;
    // The true minimum the verdict names (found: the one found; rounding:
    // the nearest), when there is one.
    std::optional<long double> xStar;
    // The golden-section search pass by pass, with --passes.
    std::optional<GoldenSectionTrace> trace;
};

struct TVariantResult {
    TVariantRow row;
    TVariantStatus status = TVariantStatus::computed;
    // The input message, the error box's text, the skip's reason, or the
    // stop line (the last also ends the lines).
    std::string message;
    std::vector<TVariantLine> lines;
    int minima = 0;
    // The check: its summary sentence (empty when not checked) and the true
    // minima the scan missed (the first few thousand).
    std::string summary;
    std::vector<long double> missed;
    std::int64_t missedCount = 0;
};

struct TVariantOptions {
    char separator = ',';
    // The work estimate, in seconds, above which a variant is skipped; none
    // for no limit.
    std::optional<double> limitSeconds = 10;
    bool passes = false;
    // Set from outside to stop the variants under way and skip the rest.
    const std::atomic<bool>* interrupt = nullptr;
};

// Computes one variant in the core's floating-point setting. Never throws
// for what the row holds: every refusal and failure is in the result.
TVariantResult RunVariant(const TVariantRow& row, const TVariantOptions& options);

// The list's number of a line's minimum (as FormatReportNumber writes it).
std::string ListNumber(long double x, char separator);

#pragma once
// The y range that keeps f's shape in view beside its pole: where a few of
// the table's values lie so far out (f → ±∞ as x → 0) that they would
// flatten the rest into a line, the view shows the middle 98 % of the
// values instead. Plain C++: the chart calls it on its points.
#include <optional>
#include <vector>

// The share of the values at each end that may lie outside the view.
inline constexpr double kOutlierShare = 0.01;
// How much wider than the middle values' spread all of them must be for the
// view to leave the outer ones out.
inline constexpr double kOutlierSpan = 1e6;

struct TValueView {
    double lower = 0, upper = 0;  // the middle values' least and greatest
    bool cutBelow = false;        // values below lower are left out
    bool cutAbove = false;        // values above upper are left out
};

// The middle values' range where all of them span more than kOutlierSpan
// times its width; nothing where the whole range shows f well. Values that
// are not finite are left out of the count.
std::optional<TValueView> MiddleValueView(std::vector<double> values);

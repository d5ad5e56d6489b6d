#include "ValueView.h"

#include <algorithm>
#include <cmath>

std::optional<TValueView> MiddleValueView(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
                 values.end());
    if (values.size() < 3)
        return std::nullopt;
    const auto [leastAt, greatestAt] = std::minmax_element(values.begin(), values.end());
    const double least = *leastAt, greatest = *greatestAt;
    const double whole = greatest - least;
    // The values' 1st and 99th percentiles, by selection: a million points
    // take a few milliseconds.
    const std::size_t n = values.size();
    // At least one value at each end, so that a short table's one value at
    // the pole does not count either.
    const std::size_t low =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(kOutlierShare * static_cast<double>(n))));
    const std::size_t high = n - 1 - low;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low), values.end());
    const double lower = values[low];
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(high), values.end());
    const double upper = values[high];
    const double middle = upper - lower;
    if (!(middle > 0) || !(whole > kOutlierSpan * middle))
        return std::nullopt;
    TValueView view;
    view.lower = lower;
    view.upper = upper;
    // Out of view: further out than the view's margin reaches.
    view.cutBelow = least < lower - middle;
    view.cutAbove = greatest > upper + middle;
    return view;
}

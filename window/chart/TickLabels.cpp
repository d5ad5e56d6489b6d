#include "TickLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The most decimals a label may take before the offset takes over, whatever
// the digits before the separator: a double holds no more.
constexpr int kMaxDecimals = 17;

bool NeighboursDiffer(const std::vector<std::string>& labels)
{
    for (std::size_t i = 1; i < labels.size(); ++i)
        if (labels[i] == labels[i - 1])
            return false;
    return true;
}

std::vector<std::string> Written(const std::vector<double>& ticks, int decimals, char separator)
{
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const double tick : ticks)
        labels.push_back(FixedText(tick, decimals, separator));
    return labels;
}

// Whether every tick written in this printf form reads back to within a
// hundredth of the spacing: 0,5 written "0" or "1" would mislabel its tick.
bool Faithful(const std::vector<double>& ticks, const char* form, int decimals, double spacing)
{
    for (const double tick : ticks) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, form, decimals, tick);
        if (!(std::fabs(std::strtod(buffer, nullptr) - tick) <= 0.01 * spacing))
            return false;
    }
    return true;
}

// The digits of x's whole part, at least 1.
int WholeDigits(double x)
{
    const double magnitude = std::fabs(x);
    return magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
}

std::string Superscript(int exponent)
{
    static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = exponent < 0 ? "⁻" : "";
    const std::string digits = std::to_string(std::abs(exponent));
    for (const char digit : digits)
        text += kDigits[digit - '0'];
    return text;
}

// The smallest positive distance between neighbouring ticks.
double Spacing(const std::vector<double>& ticks)
{
    double spacing = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double d = std::fabs(ticks[i] - ticks[i - 1]);
        if (d > 0 && (spacing == 0 || d < spacing))
            spacing = d;
    }
    return spacing;
}

}  // namespace

std::string FixedText(double x, int decimals, char separator)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 60), x);
    std::string text = buffer;
    // "-0,000" is zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string ScientificText(double x, int decimals, char separator)
{
    if (x == 0)
        return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", std::clamp(decimals, 0, 17), x);
    std::string text = buffer;
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    text.erase(e);
    std::replace(text.begin(), text.end(), '.', separator);
    return exponent == 0 ? text : text + "·10" + Superscript(exponent);
}

TTickLabels MakeTickLabels(const std::vector<double>& ticks, char separator)
{
    TTickLabels result;
    if (ticks.empty())
        return result;
    double largest = 0;
    for (const double tick : ticks)
        largest = std::max(largest, std::fabs(tick));
    const int whole = WholeDigits(largest);
    const double spacing = Spacing(ticks);
    // The plain labels, with the fewest decimals that tell them apart and
    // write each tick as it is.
    for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
        const int digits = (largest < 1 ? 0 : whole) + decimals;
        if (digits > kMaxLabelDigits)
            break;
        std::vector<std::string> labels = Written(ticks, decimals, separator);
        if (NeighboursDiffer(labels) && Faithful(ticks, "%.*f", decimals, spacing)) {
            result.labels = std::move(labels);
            return result;
        }
    }
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        for (const double tick : ticks)
            result.labels.push_back(ScientificText(tick, kMaxLabelDigits - 1, separator));
        return result;
    }
    // Ticks near 0 beside their spacing, or very large ones: a mantissa and
    // a power of ten, with the fewest digits that tell them apart.
    if (largest < 1e6 * spacing) {
        for (int decimals = 0; decimals < kMaxLabelDigits; ++decimals) {
            result.labels.clear();
            for (const double tick : ticks)
                result.labels.push_back(ScientificText(tick, decimals, separator));
            if (NeighboursDiffer(result.labels) && Faithful(ticks, "%.*e", decimals, spacing))
                return result;
        }
    }
    // An offset: the ticks counted from a round number below them, in a
    // power of ten of three that puts the spacing at 1 to 999 units.
    const int spacingExponent = static_cast<int>(std::floor(std::log10(spacing)));
    const int unitExponent = 3 * static_cast<int>(std::floor(spacingExponent / 3.0));
    // The offset keeps the digits above a hundred spacings: the labels then
    // stay within a few digits.
    const int offsetExponent = spacingExponent + 2;
    const double offsetUnit = std::pow(10.0, offsetExponent);
    const double lowest = *std::min_element(ticks.begin(), ticks.end());
    const double offset = std::floor(lowest / offsetUnit) * offsetUnit;
    const double unit = std::pow(10.0, unitExponent);
    std::vector<double> counted;
    counted.reserve(ticks.size());
    for (const double tick : ticks)
        counted.push_back((tick - offset) / unit);
    const double countedSpacing = spacing / unit;
    for (int decimals = 0; decimals <= 6; ++decimals) {
        result.labels = Written(counted, decimals, separator);
        if (NeighboursDiffer(result.labels) && Faithful(counted, "%.*f", decimals, countedSpacing))
            break;
    }
    const std::string offsetText = std::fabs(offset) < 1e15 ? FixedText(offset, std::max(0, -offsetExponent), separator)
                                                             : ScientificText(offset, kMaxLabelDigits + 5, separator);
    result.offset = offsetText + " + …·10" + Superscript(unitExponent);
    return result;
}

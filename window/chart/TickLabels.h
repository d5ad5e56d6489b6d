#pragma once
// Tick labels that tell neighbouring ticks apart: as many decimals as it
// takes for every two neighbours to read differently, or, where that would
// take more than about ten significant digits (a view a few millionths
// wide far from 0), one offset written once at the axis and short labels
// counted from it in a power of ten. Plain C++: the chart's axes call it.
#include <string>
#include <vector>

// Where the labels start to need an offset: more significant digits than
// this in one label.
inline constexpr int kMaxLabelDigits = 10;

struct TTickLabels {
    std::vector<std::string> labels;  // one per tick, in the ticks' order
    // Empty, or the offset and unit that the labels count from, as the
    // axis writes them: "6,246485 + …·10⁻⁹" (labels in 10⁻⁹ from 6,246485).
    std::string offset;
};

// The labels of evenly spaced ticks, written with the decimal separator.
TTickLabels MakeTickLabels(const std::vector<double>& ticks, char separator);

// x as a mantissa of this many decimals and a power of ten ("1,5·10⁵²").
std::string ScientificText(double x, int decimals, char separator);

// x written with this many decimals (no exponent), with the separator; "-0"
// reads "0".
std::string FixedText(double x, int decimals, char separator);

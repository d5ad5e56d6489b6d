#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A colour as red | green << 8 | blue << 16.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;

// Yields the next table step; may throw.
using StepSource = std::function<long double()>;
// Takes one chart point.
using PointSink = std::function<void(double x, double y, const std::string& label, TColor color)>;

// Samples f over [a, b] (with a slack of 1e-10 at b), asking step for the
// next step after each point, and hands every point to sink at once.
void TabulateFunction(long double a, long double b, const StepSource& step, const PointSink& sink);

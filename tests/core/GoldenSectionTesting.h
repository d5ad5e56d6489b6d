#pragma once
// What the golden-section tests share: r as the search takes it, a function
// that records where it is evaluated, and the fixture that sets the core's
// floating-point setting.

#include "FloatEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace golden_section_testing {
constexpr long double r = 0.381966011L;

// A function of one extended real that records where it is evaluated.
struct Counted {
    std::function<long double(long double)> func;
    std::vector<long double> arguments;

    long double operator()(long double x)
    {
        arguments.push_back(x);
        return func(x);
    }
};

inline long double Constant(long double) { return 1; }

class GoldenSectionSearch : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
};
}  // namespace golden_section_testing

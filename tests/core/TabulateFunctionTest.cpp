// The function table: which points, in what form, and which failures leave
// which points.

#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "TabulateFunction.h"
#include "Verify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

namespace {
struct Point {
    double x, y;
};

struct Table {
    std::vector<Point> points;
    int stepCalls = 0;
    std::string errorKind;
};

// Tabulates with a step source that yields `steps` in turn (the last one
// over and over) and throws EConvertError where a step is NaN.
Table Tabulate(long double a, long double b, std::vector<long double> steps)
{
    Table table;
    auto step = [&]() -> long double {
        const long double s = steps[std::min<std::size_t>(table.stepCalls, steps.size() - 1)];
        ++table.stepCalls;
        if (std::isnan(s))
            throw EConvertError("'x' is not a valid floating point value");
        return s;
    };
    auto sink = [&](double x, double y, const std::string& label, TColor color) {
        EXPECT_EQ(label, "");
        EXPECT_EQ(color, clRed);
        table.points.push_back({x, y});
    };
    try {
        TabulateFunction(a, b, step, sink);
    } catch (const Exception& e) {
        table.errorKind = typeid(e).name();
    }
    return table;
}

class FunctionTable : public ::testing::Test {
protected:
    void SetUp() override { SetFloatingPointEnvironment(); }
};

TEST_F(FunctionTable, TheWindowsDefaults)
{
    const Table table = Tabulate(0.2L, 12, {0.1L});
    ASSERT_EQ(table.points.size(), 119u);
    EXPECT_EQ(table.stepCalls, 119);  // once after every point, the last too
    EXPECT_EQ(table.errorKind, "");
    EXPECT_EQ(table.points.front().x, 0.2);
    EXPECT_EQ(table.points.front().y, static_cast<double>(f(0.2L)));
    // The 119th running sum lies a hair above 12, kept by the slack; as a
    // double it is 12.
    EXPECT_EQ(table.points.back().x, 12.0);
    EXPECT_NEAR(table.points.back().y, 68.871, 0.0005);
    for (std::size_t i = 1; i < table.points.size(); ++i)
        EXPECT_LT(table.points[i - 1].x, table.points[i].x);
}

TEST_F(FunctionTable, PointsAndFailures)
{
    const long double end = 1 + 1e-10L;  // b + the slack, for b = 1
    const long double toEnd = end - 0.5L;  // exact: lands on b + slack from 0.5
    const long double pastEnd = std::nextafter(end, 2.0L) - 0.5L;  // one real further
    const long double nan = std::nanl("");
    const struct {
        const char* name;
        long double a, b;
        std::vector<long double> steps;
        std::vector<double> xs;
        int stepCalls;
        const char* errorKind;
    } cases[] = {
        {"step larger than the interval", 0.2L, 12, {12}, {0.2}, 1, ""},
        {"step onto b", 0.2L, 12, {11.8L}, {0.2, 12}, 2, ""},
        {"onto b + slack exactly", 0.5L, 1, {toEnd}, {0.5, static_cast<double>(end)}, 2, ""},
        {"one ulp past b + slack", 0.5L, 1, {pastEnd}, {0.5}, 1, ""},
        {"f fails at 0", -1, 1, {0.5L}, {-1, -0.5}, 2, typeid(EZeroDivide).name()},
        {"f beyond the doubles at 730", 700, 800, {10}, {700, 710, 720}, 3, typeid(EOverflow).name()},
        {"f beyond the doubles near 0", 1e-110L, 1, {0.1L}, {}, 0, typeid(EOverflow).name()},
        {"step source fails at once", 0.2L, 12, {nan}, {0.2}, 1, typeid(EConvertError).name()},
        {"step source fails later", 0.2L, 12, {0.1L, 0.1L, nan}, {0.2, static_cast<double>(0.2L + 0.1L), static_cast<double>(0.2L + 0.1L + 0.1L)}, 3, typeid(EConvertError).name()},
        {"step 0", 0.2L, 12, {0}, {0.2}, 1, typeid(EArgumentOutOfRangeException).name()},
        {"negative step", 0.2L, 12, {-0.1L}, {0.2}, 1, typeid(EArgumentOutOfRangeException).name()},
        {"a later step 0", 0.2L, 12, {0.1L, 0}, {0.2, static_cast<double>(0.2L + 0.1L)}, 2, typeid(EArgumentOutOfRangeException).name()},
        {"step that does not move x", 512, 513, {1e-17L}, {512}, 1, typeid(EArgumentOutOfRangeException).name()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table = Tabulate(c.a, c.b, c.steps);
        std::vector<double> xs;
        for (const Point& p : table.points)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(table.stepCalls, c.stepCalls);
        EXPECT_EQ(table.errorKind, c.errorKind);
    }
}

TEST_F(FunctionTable, YIsFAtTheExtendedXRoundedToDouble)
{
    // 1/3 is not a double; f is evaluated at the extended third, not at the
    // double one.
    const long double third = 1.0L / 3;
    const Table table = Tabulate(third, 1, {1});
    ASSERT_EQ(table.points.size(), 1u);
    EXPECT_EQ(table.points[0].x, static_cast<double>(third));
    EXPECT_EQ(table.points[0].y, static_cast<double>(f(third)));
    EXPECT_NE(f(third), f(static_cast<double>(third)));
}
}  // namespace

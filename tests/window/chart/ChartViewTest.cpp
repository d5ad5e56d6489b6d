// The chart's view, in plain C++: tick labels that tell neighbouring ticks
// apart, and the y range beside the pole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TickLabels.h"
#include "ValueView.h"

namespace {

std::vector<double> Ticks(double first, double step, int count)
{
    std::vector<double> ticks;
    for (int i = 0; i < count; ++i)
        ticks.push_back(first + i * step);
    return ticks;
}

// Significant digits of a plain label: its digits without leading zeros.
int Digits(const std::string& label)
{
    int digits = 0;
    bool leading = true;
    for (const char c : label) {
        if (c < '0' || c > '9')
            continue;
        if (leading && c == '0')
            continue;
        leading = false;
        ++digits;
    }
    return digits;
}

struct TickRow {
    const char* situation;
    std::vector<double> ticks;
    bool offset;                 // the labels need an offset at the axis
    std::vector<std::string> expected;  // empty: only distinct
};

}  // namespace

TEST(TickLabels, NeighboursAlwaysReadDifferently)
{
    // The ticks of the tiny interval's view (x) and of f there (values a few
    // doubles apart), of the start texts' view, of a step of a quarter, of
    // the pole's values, of a view about 0 at 10^-12.
    const double y0 = -27.861891692711;
    const double ulp = std::nextafter(y0, 0.0) - y0;
    const TickRow rows[] = {
        {"the tiny interval's x", Ticks(6.2464857, 2e-9, 6), false, {}},
        {"f on the tiny interval", {y0, y0 + ulp, y0 + 2 * ulp, y0 + 3 * ulp}, true, {}},
        {"the start texts' x", Ticks(0, 2, 7), false, {"0", "2", "4", "6", "8", "10", "12"}},
        {"a quarter's step", Ticks(-0.5, 0.25, 5), false, {"-0,50", "-0,25", "0,00", "0,25", "0,50"}},
        {"values beside the pole", Ticks(-8e52, 2e52, 5), false, {}},
        {"about 0 at 10^-12", Ticks(-2e-12, 1e-12, 5), false, {}},
        {"far from 0 in millionths", Ticks(123456.789, 1e-6, 5), true, {}},
    };
    for (const TickRow& row : rows) {
        SCOPED_TRACE(row.situation);
        const TTickLabels made = MakeTickLabels(row.ticks, ',');
        ASSERT_EQ(made.labels.size(), row.ticks.size());
        for (std::size_t i = 1; i < made.labels.size(); ++i)
            EXPECT_NE(made.labels[i], made.labels[i - 1]) << made.labels[i];
        EXPECT_EQ(!made.offset.empty(), row.offset) << made.offset;
        for (const std::string& label : made.labels) {
            EXPECT_LE(Digits(label), kMaxLabelDigits + 2) << label;
            EXPECT_EQ(label.find('.'), std::string::npos) << label;
        }
        if (!row.expected.empty()) {
            EXPECT_EQ(made.labels, row.expected);
        }
    }
}

TEST(TickLabels, AnOffsetReadsBackToTheTicks)
{
    // Labels counted from an offset: offset + label · unit gives each tick
    // back to within a tenth of their spacing.
    const std::vector<double> ticks = Ticks(123456.789, 2e-6, 6);
    const TTickLabels made = MakeTickLabels(ticks, '.');
    ASSERT_FALSE(made.offset.empty());
    const std::size_t plus = made.offset.find(" + ");
    ASSERT_NE(plus, std::string::npos);
    const double offset = std::stod(made.offset.substr(0, plus));
    // "…·10⁻⁶": the unit's exponent, in superscript digits after "10".
    EXPECT_NE(made.offset.find("·10⁻⁶"), std::string::npos) << made.offset;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(offset + std::stod(made.labels[i]) * 1e-6, ticks[i], 2e-7) << made.labels[i];
}

TEST(TickLabels, TheSeparatorIsTheLocales)
{
    EXPECT_EQ(MakeTickLabels({0.5, 1.0, 1.5}, ',').labels, (std::vector<std::string>{"0,5", "1,0", "1,5"}));
    EXPECT_EQ(MakeTickLabels({0.5, 1.0, 1.5}, '.').labels, (std::vector<std::string>{"0.5", "1.0", "1.5"}));
    EXPECT_EQ(FixedText(-0.0001, 2, ','), "0,00");
}

namespace {
// f(x) = e^x/x^3 - 30 cos x, in double, over a table from a by step.
std::vector<double> Table(double a, double b, double step)
{
    std::vector<double> values;
    for (double x = a; x <= b + 1e-10; x += step)
        values.push_back(std::exp(x) / (x * x * x) - 30 * std::cos(x));
    return values;
}
}  // namespace

TEST(ValueView, BesideThePoleTheMiddleValues)
{
    // [-5; 5] by 0,1: one point falls a few 10^-15 from 0, where f is about
    // -10^44; the view holds the rest, within 10^4.
    const std::optional<TValueView> view = MiddleValueView(Table(-5, 5, 0.1));
    ASSERT_TRUE(view.has_value());
    EXPECT_GT(view->lower, -1e4);
    EXPECT_LT(view->upper, 1e4);
    EXPECT_LT(view->lower, -30);  // f's shape: its values about -30 .. 30 stay in
    EXPECT_GT(view->upper, 25);
    EXPECT_TRUE(view->cutBelow);
}

TEST(ValueView, AWholeViewThatShowsFWellIsKept)
{
    struct Row {
        const char* situation;
        std::vector<double> values;
    } rows[] = {
        {"the start texts' table", Table(0.2, 12, 0.1)},
        {"f growing fast on [0,2; 100]", Table(0.2, 100, 0.1)},
        {"two points", {-1e50, 1}},
        {"all values equal", std::vector<double>(200, -27.86)},
        {"not finite values only beside a few", {NAN, INFINITY, 1, 2, 3, -INFINITY}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        EXPECT_FALSE(MiddleValueView(row.values).has_value());
    }
}

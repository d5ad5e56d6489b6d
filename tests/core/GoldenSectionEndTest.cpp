// Golden-section search: how it ends. A tolerance the bracket cannot get
// below ends it on a repeat of its state, with the result and the error of
// the search that went on to the stall cap (docs/golden-section-end.md); and
// the search reports which of its tests ended it.

#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FloatEnv.h"
#include "GoldenSectionTesting.h"
#include "Metod_zolotogo_sechenia.h"
#include "Objective.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace golden_section_testing;

// The search as it was before it ended on a repeat of its state: the
// narrowest bracket, kStallPasses passes without a narrower one, kMaxPasses
// in all. The reference for the repeat: both must end with the same xmin
// bit for bit and the same error.
// When given, onState sees the state before the first pass and after each.
using StateSink = std::function<void(const golden_section::TSearchState&)>;

template <class Func>
void StallRuleGoldenSection(Func&& func, long double lo, long double hi, long double eps, long double& xmin,
                            const StateSink& onState = {})
{
    const TCoreFloatingPoint setting;
    long double x1 = Checked(hi - lo) * r + lo;
    long double f1 = func(x1);
    long double x2 = hi - Checked(hi - lo) * r;
    long double f2 = func(x2);
    if (onState)
        onState({lo, hi, x1, x2, f1, f2});
    long double narrowestLo = lo, narrowestHi = hi, narrowest = HUGE_VALL;
    long stalled = 0;
    for (long pass = 1;; ++pass) {
        if (f2 < f1) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = hi - Checked(hi - lo) * r;
            f2 = func(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = Checked(hi - lo) * r + lo;
            f1 = func(x1);
        }
        if (onState)
            onState({lo, hi, x1, x2, f1, f2});
        const long double width = std::fabs(Checked(hi - lo));
        if (width < narrowest) {
            narrowest = width;
            narrowestLo = lo;
            narrowestHi = hi;
            stalled = 0;
        } else {
            ++stalled;
        }
        if (!(width >= eps))
            break;
        if (stalled == golden_section::kStallPasses || pass == golden_section::kMaxPasses)
            break;
    }
    xmin = Checked(narrowestLo + narrowestHi) / 2;
}

// What one search did: where it evaluated, and its xmin or its error.
struct SearchOutcome {
    std::vector<long double> arguments;
    long double xmin = -7;  // as it was before the call when the search fails
    std::string error;      // kind and message
};

template <class Search>
SearchOutcome Outcome(Search search, const std::function<long double(long double)>& func, long double lo,
                      long double hi, long double eps)
{
    SearchOutcome outcome;
    const auto counted = [&](long double x) {
        outcome.arguments.push_back(x);
        return func(x);
    };
    try {
        search(counted, lo, hi, eps, outcome.xmin);
    } catch (const std::exception& error) {
        outcome.error = KindOf(error) + ": " + error.what();
    }
    return outcome;
}

SearchOutcome WithRepeatRule(const std::function<long double(long double)>& func, long double lo, long double hi,
                             long double eps)
{
    return Outcome([](auto&&... a) { GoldenSection(a...); }, func, lo, hi, eps);
}

SearchOutcome WithStallRule(const std::function<long double(long double)>& func, long double lo, long double hi,
                            long double eps)
{
    return Outcome([](auto&&... a) { StallRuleGoldenSection(a...); }, func, lo, hi, eps);
}

// The same result and error; the search with the repeat rule evaluates
// where the old one did, in the same order, and stops no later.
::testing::AssertionResult SameEnd(const SearchOutcome& repeat, const SearchOutcome& stall)
{
    if (repeat.error != stall.error)
        return ::testing::AssertionFailure() << "error \"" << repeat.error << "\" instead of \"" << stall.error << "\"";
    if (!SameExtended(repeat.xmin, stall.xmin))
        return ::testing::AssertionFailure() << "xmin " << SameExtended(repeat.xmin, stall.xmin).message();
    if (repeat.arguments.size() > stall.arguments.size())
        return ::testing::AssertionFailure() << repeat.arguments.size() << " evaluations, more than "
                                             << stall.arguments.size();
    for (std::size_t i = 0; i < repeat.arguments.size(); ++i) {
        if (!SameExtended(repeat.arguments[i], stall.arguments[i]))
            return ::testing::AssertionFailure() << "evaluation " << i << " elsewhere";
    }
    return ::testing::AssertionSuccess();
}

long double FromBits(std::uint16_t signAndExponent, std::uint64_t significand)
{
    long double x = 0;
    std::memcpy(&x, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signAndExponent, sizeof signAndExponent);
    return x;
}

TEST_F(GoldenSectionSearch, AToleranceOfZeroEndsSoonAfterTheNarrowestBracket)
{
    // xmin and the evaluations recorded from the search that ended only
    // after 1000 passes without a narrower bracket; the narrowest came after
    // 98, 107, 62 and 176 passes, and the search now ends a few passes later.
    const struct {
        long double lo, hi;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
        std::size_t stallRuleEvaluations;
    } cases[] = {
        {6.245L, 6.247L, 0x4001, 0xC7E3360CB4CEBE68, 1100},
        {0.699L, 0.701L, 0x3FFE, 0xB31FDD4D521AF9C4, 1109},
        {-99997.8L, -99997.7L, 0xC00F, 0xC34ED9999999999C, 1064},
        {-1, 1, 0x3FC4, 0xDAB1BD994DF996D8, 1178},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << static_cast<double>(c.lo) << ", " << static_cast<double>(c.hi) << "]");
        const SearchOutcome stall = WithStallRule(f, c.lo, c.hi, 0);
        ASSERT_EQ(stall.arguments.size(), c.stallRuleEvaluations);
        ASSERT_TRUE(SameExtended(stall.xmin, FromBits(c.signAndExponent, c.significand)));
        const SearchOutcome repeat = WithRepeatRule(f, c.lo, c.hi, 0);
        EXPECT_TRUE(SameEnd(repeat, stall));
        EXPECT_LT(repeat.arguments.size(), 250u);
    }
}

long double Minus(long double x) { return -x; }

TEST_F(GoldenSectionSearch, TheRepeatEndsWithTheOldRulesResultAndError)
{
    // Random brackets and functions, with every kind of tolerance: 0, below
    // 0, below the spacing of the reals at the bracket (never met), and ones
    // that are met, from far above the spacing down to a few units of it.
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> uniform(0, 1);
    const long double minima[] = {0.6997043652L, 6.246484558L, 10.87669578L, -6.283184L, -62831.85L, 0};
    for (int i = 0; i < 1200; ++i) {
        const long double p = (uniform(random) - 0.5L) * std::pow(10.0L, 12 * uniform(random) - 6);
        const std::function<long double(long double)> funcs[] = {
            f, Constant, Minus, [p](long double x) { return (x - p) * (x - p); }};
        const int which = i % 4;
        const long double centre =
            which == 0 ? minima[(i / 4) % 6] + (uniform(random) - 0.5L) * 0.01L : p * (1 + (uniform(random) - 0.5L) / 8);
        const long double width = std::pow(10.0L, 8 * uniform(random) - 7) * (which == 0 ? 1 : std::fabs(p) + 1e-30L);
        long double lo = centre - width * uniform(random), hi = lo + width;
        if (i & 8)
            std::swap(lo, hi);
        const long double spacing = std::nextafter(std::fabs(centre), LDBL_MAX) - std::fabs(centre);
        long double eps = 0;
        switch ((i / 4) % 5) {
        case 0:
            eps = 0;
            break;
        case 1:
            eps = -std::pow(10.0L, 10 * uniform(random) - 5);
            break;
        case 2:
            eps = spacing * uniform(random);
            break;
        default:
            eps = spacing * std::pow(2.0L, 1 + 40 * uniform(random));
        }
        SCOPED_TRACE(::testing::Message() << "func " << which << " lo " << Hex(lo) << " hi " << Hex(hi) << " eps "
                                          << Hex(eps));
        const SearchOutcome stall = WithStallRule(funcs[which], lo, hi, eps);
        const SearchOutcome repeat = WithRepeatRule(funcs[which], lo, hi, eps);
        ASSERT_TRUE(SameEnd(repeat, stall));
        // A met tolerance ends both at the same pass.
        if (eps > 0 && std::fabs(stall.xmin) < LDBL_MAX && stall.error.empty() &&
            stall.arguments.size() < golden_section::kStallPasses) {
            ASSERT_EQ(repeat.arguments.size(), stall.arguments.size());
        }
    }
}

TEST_F(GoldenSectionSearch, TheRepeatKeepsEveryErrorOfTheOldRule)
{
    // f fails at 0 and overflows far right; the width of a bracket across
    // the whole range, and the midpoint at the top of it, overflow.
    const long double tiny = std::ldexp(1.0L, -16000);
    const struct {
        const char* name;
        std::function<long double(long double)> func;
        long double lo, hi, eps;
    } cases[] = {
        {"f overflows", f, 11000, 12000, 0},
        {"f divides by zero near 0", f, -tiny, tiny, 0},
        {"f divides by zero, met tolerance", f, -tiny, tiny, 1e-300L},
        {"the width overflows", Constant, -LDBL_MAX, LDBL_MAX, 0},
        {"the midpoint overflows", Constant, LDBL_MAX, LDBL_MAX, 0},
        {"a constant down to the denormals", Constant, 0, 1, 0},
        {"an empty bracket", Constant, 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchOutcome stall = WithStallRule(c.func, c.lo, c.hi, c.eps);
        EXPECT_TRUE(SameEnd(WithRepeatRule(c.func, c.lo, c.hi, c.eps), stall));
    }
}

// A func that counts its calls and returns a value that depends only on the
// count: values that go round make the search's state go round too, with a
// period of their choosing.
struct CountingFunc {
    std::function<long double(long)> valueAt;
    long calls = 0;
    long double operator()(long double) { return valueAt(calls++); }
};

// The states of the old rule's search with a CountingFunc, each with the
// func's count after it.
struct StateAndCount {
    golden_section::TSearchState state;
    long calls;
};

std::vector<StateAndCount> StatesOf(const std::function<long double(long)>& valueAt, long double lo, long double hi)
{
    CountingFunc func{valueAt};
    std::vector<StateAndCount> states;
    long double xmin;
    StallRuleGoldenSection(std::ref(func), lo, hi, 0, xmin,
                           [&](const golden_section::TSearchState& state) { states.push_back({state, func.calls}); });
    return states;
}

// The first pass whose state (compared by `same`) is one seen before, and
// the earlier pass; none when no state repeats.
struct Repeat {
    long pass = -1, earlier = -1;
};

template <class Same>
Repeat FirstRepeat(const std::vector<StateAndCount>& states, Same same)
{
    for (std::size_t j = 1; j < states.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (same(states[i], states[j]))
                return {static_cast<long>(j), static_cast<long>(i)};
        }
    }
    return {};
}

bool SameWholeState(const StateAndCount& a, const StateAndCount& b)
{
    return golden_section::SameState(a.state, b.state);
}

TEST_F(GoldenSectionSearch, AStateThatRepeatsAfterMorePassesEndsTheSearchToo)
{
    // Values that go round k counts keep a search narrowed to a unit in the
    // last place going round k states or more: it still ends long before
    // 1000 passes without a narrower bracket, with the same xmin.
    const long double odd = std::nextafter(1.0L, 2.0L);  // odd significand: a midpoint rounds up
    for (const int k : {3, 5, 7, 9}) {
        for (const int ulps : {1, 3, 20, 1000}) {
            long double hi = odd;
            for (int u = 0; u < ulps; ++u)
                hi = std::nextafter(hi, 2.0L);
            SCOPED_TRACE(::testing::Message() << "values go round " << k << ", bracket " << ulps << " ulp");
            const auto valueAt = [k](long n) { return static_cast<long double>(n % k); };
            // The case is what it claims: the first repeat of the search's
            // state is one of the count too (the values tell it), and its
            // period is longer than two.
            const std::vector<StateAndCount> states = StatesOf(valueAt, odd, hi);
            const Repeat repeat = FirstRepeat(states, SameWholeState);
            ASSERT_GE(repeat.pass, 0);
            EXPECT_EQ(states[repeat.pass].calls % k, states[repeat.earlier].calls % k);
            EXPECT_GT(repeat.pass - repeat.earlier, 2);

            CountingFunc forStall{valueAt}, forRepeat{valueAt};
            const SearchOutcome stall = WithStallRule(std::ref(forStall), odd, hi, 0);
            const SearchOutcome withRepeat = WithRepeatRule(std::ref(forRepeat), odd, hi, 0);
            EXPECT_TRUE(SameEnd(withRepeat, stall));
            EXPECT_GT(stall.arguments.size(), static_cast<std::size_t>(golden_section::kStallPasses));
            EXPECT_LT(withRepeat.arguments.size(), 120u);
        }
    }
}

TEST_F(GoldenSectionSearch, TheValuesArePartOfTheState)
{
    // On a bracket one unit wide the points go round two places while the
    // values keep rising, until one value below the others narrows the
    // bracket to [lo, lo]; then the values go round 5. The points alone
    // repeat at once, so a rule that looked at them alone would end with
    // the midpoint of [lo, hi]; the whole state first repeats in the
    // second round, after the narrowest bracket, which gives xmin = lo.
    const long double lo = std::nextafter(1.0L, 2.0L);  // odd significand: (lo + hi)/2 rounds to hi
    const long double hi = std::nextafter(lo, 2.0L);
    const auto valueAt = [](long n) -> long double { return n < 40 ? n : n == 40 ? -1 : 100 + n % 5; };

    const std::vector<StateAndCount> states = StatesOf(valueAt, lo, hi);
    const Repeat points = FirstRepeat(states, [](const StateAndCount& a, const StateAndCount& b) {
        return SameExtended(a.state.lo, b.state.lo) && SameExtended(a.state.hi, b.state.hi) &&
               SameExtended(a.state.x1, b.state.x1) && SameExtended(a.state.x2, b.state.x2);
    });
    const Repeat whole = FirstRepeat(states, SameWholeState);
    EXPECT_LT(points.pass, 5);
    EXPECT_GT(whole.earlier, 20);

    CountingFunc forStall{valueAt}, forRepeat{valueAt};
    const SearchOutcome stall = WithStallRule(std::ref(forStall), lo, hi, 0);
    const SearchOutcome repeat = WithRepeatRule(std::ref(forRepeat), lo, hi, 0);
    EXPECT_TRUE(SameEnd(repeat, stall));
    EXPECT_TRUE(SameExtended(repeat.xmin, lo));
    EXPECT_FALSE(SameExtended((lo + hi) / 2, lo));
    EXPECT_LT(repeat.arguments.size(), 100u);
}

TEST_F(GoldenSectionSearch, AStateThatNeverRepeatsEndsAfterTheStallPasses)
{
    // Values that rise for ever never let the state repeat: the search ends
    // as before, kStallPasses passes after its narrowest bracket.
    const long double lo = std::nextafter(1.0L, 2.0L), hi = std::nextafter(lo, 2.0L);
    const auto rising = [](long n) { return static_cast<long double>(n); };
    CountingFunc forStall{rising}, forRepeat{rising};
    const SearchOutcome stall = WithStallRule(std::ref(forStall), lo, hi, 0);
    const SearchOutcome repeat = WithRepeatRule(std::ref(forRepeat), lo, hi, 0);
    EXPECT_TRUE(SameEnd(repeat, stall));
    EXPECT_EQ(repeat.arguments.size(), stall.arguments.size());
    EXPECT_LT(stall.arguments.size(), static_cast<std::size_t>(golden_section::kStallPasses + 10));
}
}  // namespace


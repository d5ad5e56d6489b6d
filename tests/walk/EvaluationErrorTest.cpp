// The premise of the passing of quiet stretches: f's computed value lies
// within K * 2^-63 * (e^x/|x|^3 + 30) of f, K = kEvaluationErrorUnits, and
// the library's expl, sinl and cosl are as accurate as the proof's slack
// takes them to be. Measured here against MPFR at 192 bits on a million
// points across the ranges where the scan passes stretches, and failing
// well inside the bound (above K/8), so that every machine that runs the
// tests checks its own library.

#include "FloatEnv.h"
#include "Objective.h"
#include "QuietStretch.h"

#include "MpfrReference.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {
constexpr mpfr_prec_t kPrecision = 192;


// The error measures of one argument.
struct Errors {
    double f;     // |computed f - f| / (2^-63 (e^x/|x|^3 + 30))
    double exp;   // relative error of expl, in units of 2^-63
    double trig;  // absolute error of sinl and cosl, the larger, in units of 2^-63
};

class Reference {
public:
    Errors Measure(long double x)
    {
        const long double computed = f(x);
        mpfr_set_ld(x_, x, MPFR_RNDN);
        mpfr_exp(e_, x_, MPFR_RNDN);
        mpfr_pow_ui(t_, x_, 3, MPFR_RNDN);
        mpfr_div(t_, e_, t_, MPFR_RNDN);  // e^x/x^3
        mpfr_cos(c_, x_, MPFR_RNDN);
        mpfr_sin(s_, x_, MPFR_RNDN);
        mpfr_mul_ui(u_, c_, 30, MPFR_RNDN);
        mpfr_sub(u_, t_, u_, MPFR_RNDN);  // f
        Errors errors;
        // The scale e^x/|x|^3 + 30.
        mpfr_abs(v_, t_, MPFR_RNDN);
        mpfr_add_ui(v_, v_, 30, MPFR_RNDN);
        errors.f = Relative(computed, u_, v_);
        // Where e^x is below the normal range (x < -11355), expl's relative
        // error means nothing; the proof's bounds then carry an absolute
        // slack far above any denormal.
        errors.exp = x > -11355 ? Relative(expl(x), e_, e_) : 0;
        mpfr_set_ui(v_, 1, MPFR_RNDN);
        errors.trig = std::fmax(Relative(sinl(x), s_, v_), Relative(cosl(x), c_, v_));
        return errors;
    }

private:
    // |computed - exact| / scale in units of 2^-63.
    double Relative(long double computed, TMpfr& exact, TMpfr& scale)
    {
        mpfr_set_ld(w_, computed, MPFR_RNDN);
        mpfr_sub(w_, w_, exact, MPFR_RNDN);
        mpfr_abs(w_, w_, MPFR_RNDN);
        mpfr_div(w_, w_, scale, MPFR_RNDN);
        mpfr_mul_2si(w_, w_, 63, MPFR_RNDN);
        return mpfr_get_d(w_, MPFR_RNDU);
    }

    TMpfr x_{kPrecision}, e_{kPrecision}, t_{kPrecision}, c_{kPrecision}, s_{kPrecision}, u_{kPrecision},
        v_{kPrecision}, w_{kPrecision};
};

TEST(EvaluationError, WithinAnEighthOfTheBoundThePassingAssumes)
{
    SetFloatingPointEnvironment();
    std::mt19937_64 random(63);
    const auto uniform = [&](long double lo, long double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<long double>(0, 1)(random);
    };
    const auto magnitude = [&](long double lo, long double hi) {
        return std::exp(uniform(std::log(lo), std::log(hi)));
    };
    const struct {
        const char* name;
        long count;
        std::function<long double()> draw;
    } ranges[] = {
        {"[-50, 50]", 200000, [&] { return uniform(-50, 50); }},
        {"2^-1000 <= |x| < 2^62", 300000,
         [&] {
             const long double x = magnitude(kQuietSmallest, kQuietLargest) * (random() % 2 ? 1 : -1);
             return x < kQuietHighest ? x : -x;
         }},
        {"up to the overflow edge", 100000, [&] { return uniform(10000, kQuietHighest); }},
        {"near the zeros of the cosine", 150000,
         [&] {
             const long double k = std::floor(uniform(-3e4L, 3e3L));
             return (k + 0.5L) * 3.14159265358979323846264L + uniform(-1e-6L, 1e-6L);
         }},
        {"[-10^5, -1]", 150000, [&] { return uniform(-1e5L, -1); }},
        {"[10^13, 10^17] below 0", 100000, [&] { return -magnitude(1e13L, 1e17L); }},
    };
    const TCoreFloatingPoint setting;
    Reference reference;
    long points = 0;
    for (const auto& range : ranges) {
        Errors worst{0, 0, 0};
        long double worstAt = 0;
        for (long i = 0; i < range.count; ++i) {
            const long double x = range.draw();
            if (!(std::fabs(x) >= kQuietSmallest))
                continue;
            const Errors e = reference.Measure(x);
            if (e.f > worst.f)
                worstAt = x;
            worst = {std::fmax(worst.f, e.f), std::fmax(worst.exp, e.exp), std::fmax(worst.trig, e.trig)};
            ++points;
        }
        // f within K/8 of the bound's unit; expl within 8 ulps; sinl and
        // cosl within 2^-55, far inside the proof's slack of 2^-50.
        EXPECT_LE(worst.f, static_cast<double>(kEvaluationErrorUnits) / 8) << range.name << " at " << static_cast<double>(worstAt);
        EXPECT_LE(worst.exp, 8) << range.name;
        EXPECT_LE(worst.trig, 256) << range.name;
        std::printf("%s: f %.3g, expl %.3g, sinl/cosl %.3g (units of 2^-63)\n", range.name, worst.f, worst.exp,
                    worst.trig);
    }
    EXPECT_GE(points, 1000000);
}
}  // namespace

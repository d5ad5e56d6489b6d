// One proof of a quiet stretch, the way the passing makes it (plain long
// double with explicit slack) beside the same proof in Arb's balls: the
// same stretches, the same two tests (|f'| and the error bound, then f''),
// one after the other in one run so that the machine's noise falls on both.

#include "CriticalPointsArb.h"
#include "FloatEnv.h"
#include "QuietStretch.h"

#include <benchmark/benchmark.h>

#include <arb.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
struct Stretch {
    long double lo, hi, spacing;
};

// Stretches of 4 to 2^20 centres with h = 10^-7 on [0.2, 12], and of h = 10^-4
// on [-1000, -0.001]: the passing's everyday proofs, quiet or not.
std::vector<Stretch> Stretches()
{
    std::mt19937_64 random(18);
    std::vector<Stretch> out;
    for (int i = 0; i < 256; ++i) {
        const bool positive = i % 2 == 0;
        const long double h = positive ? 1e-7L : 1e-4L;
        const long double x = positive ? 0.2L + 11.5L * std::uniform_real_distribution<double>(0, 1)(random)
                                       : -1000 + 999.9L * std::uniform_real_distribution<double>(0, 1)(random);
        const long double centres = std::ldexp(1.0L, 2 + static_cast<int>(random() % 19));
        out.push_back({x - h, x + centres * h, h * (1 - 0x1p-50L)});
    }
    return out;
}

// The same two tests in balls at 64 bits: e^x/|x|^3 + 30 over the stretch
// for the error bound, f' for (a), f'' for (b).
bool QuietBetweenArb(const Stretch& s)
{
    constexpr slong prec = 64;
    TArb x, t, scale, slope, curvature, bound, lhs;
    TArf lo, hi;
    arf_set_d(lo, static_cast<double>(s.lo));
    arf_set_d(hi, static_cast<double>(s.hi));
    arb_set_interval_arf(x, lo, hi, prec);
    // E = 64 * 2^-63 * (e^x/|x|^3 + 30), its upper end.
    arb_abs(t, x);
    arb_pow_ui(t, t, 3, prec);
    arb_exp(scale, x, prec);
    arb_div(scale, scale, t, prec);
    arb_add_ui(scale, scale, 30, prec);
    arb_mul_2exp_si(scale, scale, 6 - 63 + 1);  // twice E
    TArf twiceError, m;
    arb_get_ubound_arf(twiceError, scale, prec);
    TArb spacing;
    arb_set_d(spacing, static_cast<double>(s.spacing));
    EncloseFPrime(slope, x, prec);
    if (!arb_contains_zero(slope)) {
        arb_get_abs_lbound_arf(m, slope, prec);
        arb_set_arf(lhs, m);
        arb_mul(lhs, lhs, spacing, prec);
        arb_set_arf(bound, twiceError);
        if (arb_gt(lhs, bound))
            return true;
    }
    EncloseFSecond(curvature, x, prec);
    if (!arb_is_negative(curvature))
        return false;
    arb_get_abs_lbound_arf(m, curvature, prec);
    arb_set_arf(lhs, m);
    arb_mul(lhs, lhs, spacing, prec);
    arb_mul(lhs, lhs, spacing, prec);
    arb_mul_2exp_si(lhs, lhs, -1);
    arb_set_arf(bound, twiceError);
    return arb_gt(lhs, bound);
}

bool QuietBetweenLongDouble(const Stretch& s) { return QuietBetween(s.lo, s.hi, s.spacing); }

// Time per proof over all the stretches, and how many of them proved quiet.
void BM_quietProof(benchmark::State& state, bool (*quiet)(const Stretch&))
{
    const TCoreFloatingPoint setting;
    const std::vector<Stretch> stretches = Stretches();
    long proved = 0;
    for (auto _ : state)
        for (const Stretch& s : stretches)
            proved += quiet(s);
    state.counters["proofs"] = benchmark::Counter(static_cast<double>(state.iterations() * stretches.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["quiet"] = static_cast<double>(proved) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_quietProof, LongDouble, QuietBetweenLongDouble);
BENCHMARK_CAPTURE(BM_quietProof, Arb, QuietBetweenArb);
}  // namespace

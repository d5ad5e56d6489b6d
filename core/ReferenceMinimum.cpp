#include "ReferenceMinimum.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <mpfr.h>

namespace {
// Far beyond the 64 bits of the result: the last rounding to 80 bits is then
// that of the true value, bar a tie closer than 2^-128 of it.
constexpr mpfr_prec_t kPrecision = 192;
constexpr double kSampleSpacing = 0.001;
constexpr long kMaxPieces = 1024;

// One MPFR number of the working precision.
class Real {
public:
    Real() { mpfr_init2(v_, kPrecision); }
    explicit Real(long double x) : Real() { mpfr_set_ld(v_, x, MPFR_RNDN); }
    Real(const Real& other) : Real() { mpfr_set(v_, other.v_, MPFR_RNDN); }
    Real& operator=(const Real& other)
    {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Real() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// f(x) = e^x / x^3 - 30 cos x.
Real F(const Real& x)
{
    Real e, c, cube, result;
    mpfr_exp(e.get(), x.get(), MPFR_RNDN);
    mpfr_pow_ui(cube.get(), x.get(), 3, MPFR_RNDN);
    mpfr_div(result.get(), e.get(), cube.get(), MPFR_RNDN);
    mpfr_cos(c.get(), x.get(), MPFR_RNDN);
    mpfr_mul_ui(c.get(), c.get(), 30, MPFR_RNDN);
    mpfr_sub(result.get(), result.get(), c.get(), MPFR_RNDN);
    return result;
}

// f'(x) = e^x (x - 3) / x^4 + 30 sin x and f''(x) = e^x (x^2 - 6x + 12) / x^5
// + 30 cos x; at x = 0 both are NaN.
std::pair<Real, Real> Derivatives(const Real& x)
{
    Real e, t, x4, x5, q, s, c, d1, d2;
    mpfr_exp(e.get(), x.get(), MPFR_RNDN);
    mpfr_pow_ui(x4.get(), x.get(), 4, MPFR_RNDN);
    mpfr_mul(x5.get(), x4.get(), x.get(), MPFR_RNDN);
    mpfr_sin_cos(s.get(), c.get(), x.get(), MPFR_RNDN);
    mpfr_sub_ui(t.get(), x.get(), 3, MPFR_RNDN);
    mpfr_mul(t.get(), t.get(), e.get(), MPFR_RNDN);
    mpfr_div(d1.get(), t.get(), x4.get(), MPFR_RNDN);
    mpfr_mul_ui(s.get(), s.get(), 30, MPFR_RNDN);
    mpfr_add(d1.get(), d1.get(), s.get(), MPFR_RNDN);
    // x^2 - 6x + 12 = (x - 6) x + 12
    mpfr_sub_ui(q.get(), x.get(), 6, MPFR_RNDN);
    mpfr_mul(q.get(), q.get(), x.get(), MPFR_RNDN);
    mpfr_add_ui(q.get(), q.get(), 12, MPFR_RNDN);
    mpfr_mul(q.get(), q.get(), e.get(), MPFR_RNDN);
    mpfr_div(d2.get(), q.get(), x5.get(), MPFR_RNDN);
    mpfr_mul_ui(c.get(), c.get(), 30, MPFR_RNDN);
    mpfr_add(d2.get(), d2.get(), c.get(), MPFR_RNDN);
    if (mpfr_zero_p(x.get())) {
        mpfr_set_nan(d1.get());
        mpfr_set_nan(d2.get());
    }
    return {d1, d2};
}

int Sign(const Real& value)
{
    return mpfr_nan_p(value.get()) ? 2 : mpfr_sgn(value.get());
}

// The zero of f' in [p, q], where f'(p) < 0 <= f'(q): Newton's steps while
// they stay inside the shrinking piece and f'' > 0, halving otherwise.
Real NarrowRoot(Real p, Real q)
{
    Real x, step, width, tolerance;
    mpfr_add(x.get(), p.get(), q.get(), MPFR_RNDN);
    mpfr_div_2ui(x.get(), x.get(), 1, MPFR_RNDN);
    for (int i = 0; i < 4 * kPrecision; ++i) {
        const auto [d1, d2] = Derivatives(x);
        if (mpfr_zero_p(d1.get()))
            return x;
        if (mpfr_sgn(d1.get()) < 0)
            p = x;
        else
            q = x;
        mpfr_sub(width.get(), q.get(), p.get(), MPFR_RNDN);
        // Done when the piece is a few units of the last place of x wide.
        mpfr_abs(tolerance.get(), x.get(), MPFR_RNDN);
        mpfr_div_2ui(tolerance.get(), tolerance.get(), kPrecision - 4, MPFR_RNDN);
        if (mpfr_cmp(width.get(), tolerance.get()) <= 0)
            break;
        Real next;
        bool newton = mpfr_sgn(d2.get()) > 0;
        if (newton) {
            mpfr_div(step.get(), d1.get(), d2.get(), MPFR_RNDN);
            mpfr_sub(next.get(), x.get(), step.get(), MPFR_RNDN);
            newton = mpfr_cmp(next.get(), p.get()) > 0 && mpfr_cmp(next.get(), q.get()) < 0;
            // A Newton step lands within a unit of the last place: x is the
            // root to the working precision.
            mpfr_abs(step.get(), step.get(), MPFR_RNDN);
            if (newton && mpfr_cmp(step.get(), tolerance.get()) <= 0)
                return next;
        }
        if (!newton) {
            mpfr_add(next.get(), p.get(), q.get(), MPFR_RNDN);
            mpfr_div_2ui(next.get(), next.get(), 1, MPFR_RNDN);
        }
        x = next;
    }
    return x;
}

bool Within(const Real& x, long double a, long double b)
{
    return mpfr_cmp_ld(x.get(), std::min(a, b)) >= 0 && mpfr_cmp_ld(x.get(), std::max(a, b)) <= 0;
}

std::string Digits(const Real& x, int count)
{
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(count), x.get(), MPFR_RNDN);
    std::string digits(raw);
    mpfr_free_str(raw);
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // 0.d1d2... * 10^exponent written as d1.d2... * 10^(exponent - 1)
    return sign + digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent - 1);
}
}  // namespace

ReferenceMinimum FindReferenceMinimum(long double lo, long double hi, long double lastLo, long double lastHi,
                                      long double xmin)
{
    if (hi < lo)
        std::swap(lo, hi);
    ReferenceMinimum result;
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return result;

    // The samples at lo + i (hi - lo) / pieces; the ends exactly.
    const long double width = hi - lo;
    const long pieces =
        std::clamp(static_cast<long>(std::ceil(static_cast<double>(width) / kSampleSpacing)), 1L, kMaxPieces);
    const Real low(lo), high(hi);
    Real span;
    mpfr_sub(span.get(), high.get(), low.get(), MPFR_RNDN);
    std::vector<Real> minima;
    Real previous = low;
    int previousSign = Sign(Derivatives(low).first);
    for (long i = 1; i <= pieces; ++i) {
        Real at;
        if (i == pieces) {
            at = high;
        } else {
            mpfr_mul_si(at.get(), span.get(), i, MPFR_RNDN);
            mpfr_div_si(at.get(), at.get(), pieces, MPFR_RNDN);
            mpfr_add(at.get(), at.get(), low.get(), MPFR_RNDN);
        }
        const int sign = Sign(Derivatives(at).first);
        // f' from - to + with f continuous between (not across x = 0, where
        // f jumps from -inf to +inf).
        const bool acrossPole = mpfr_sgn(previous.get()) < 0 && mpfr_sgn(at.get()) > 0;
        if (previousSign == -1 && (sign == 0 || sign == 1) && !acrossPole)
            minima.push_back(sign == 0 ? at : NarrowRoot(previous, at));
        previous = at;
        previousSign = sign;
    }
    if (minima.empty())
        return result;

    // The one the search can have found: in its last bracket, else nearest
    // its result.
    const Real target(xmin);
    const Real* chosen = nullptr;
    Real bestDistance, distance;
    for (const Real& x : minima) {
        if (Within(x, lastLo, lastHi)) {
            chosen = &x;
            break;
        }
        mpfr_sub(distance.get(), x.get(), target.get(), MPFR_RNDN);
        mpfr_abs(distance.get(), distance.get(), MPFR_RNDN);
        if (chosen == nullptr || mpfr_cmp(distance.get(), bestDistance.get()) < 0) {
            chosen = &x;
            bestDistance = distance;
        }
    }
    const Real& star = *chosen;
    result.kind = Within(star, lastLo, lastHi) ? ReferenceKind::Inside : ReferenceKind::OutsideLastBracket;
    result.x = mpfr_get_ld(star.get(), MPFR_RNDN);
    const Real fStar = F(star);
    result.fx = mpfr_get_ld(fStar.get(), MPFR_RNDN);
    Real excess = F(target);
    mpfr_sub(excess.get(), excess.get(), fStar.get(), MPFR_RNDN);
    result.excess = mpfr_get_ld(excess.get(), MPFR_RNDN);
    result.xDigits = Digits(star, 30);
    return result;
}

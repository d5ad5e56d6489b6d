// The enclosures of f and its derivatives in Arb's balls, and the exact
// conversions between extended reals and Arb's floats: the ground the
// truth's proofs stand on (docs/critical-points.md).
#include "CriticalPointsArb.h"

#include <flint/flint.h>

#include <cmath>

// --- enclosures of f and its derivatives -----------------------------------

// g = e^x (x - 3)/x^4 and g' = e^x ((x - 3)^2 + 3)/x^5: f' and f'' less
// their cosine parts. (x - 3)^2 + 3 rather than x^2 - 6x + 12: positive, and
// no widening from x twice.
void EncloseG(arb_t out, const arb_t x, slong prec)
{
    TArb e, t, p;
    arb_exp(e, x, prec);
    arb_sub_ui(t, x, 3, prec);
    arb_mul(e, e, t, prec);
    arb_pow_ui(p, x, 4, prec);
    // A ball x that holds 0 makes p hold 0 too, and the quotient is then indeterminate: it settles
    // no sign, so FindDerivativeRoots goes on splitting.
    arb_div(out, e, p, prec);
}

void EncloseGPrime(arb_t out, const arb_t x, slong prec)
{
    TArb e, t, p;
    arb_exp(e, x, prec);
    arb_sub_ui(t, x, 3, prec);
    arb_sqr(t, t, prec);
    arb_add_ui(t, t, 3, prec);
    arb_mul(e, e, t, prec);
    arb_pow_ui(p, x, 5, prec);
    arb_div(out, e, p, prec);
}

void EncloseFPrime(arb_t out, const arb_t x, slong prec)
{
    TArb g, s;
    EncloseG(g, x, prec);
    arb_sin(s, x, prec);
    arb_mul_ui(s, s, 30, prec);
    arb_add(out, g, s, prec);
}

void EncloseFSecond(arb_t out, const arb_t x, slong prec)
{
    TArb g, c;
    EncloseGPrime(g, x, prec);
    arb_cos(c, x, prec);
    arb_mul_ui(c, c, 30, prec);
    arb_add(out, g, c, prec);
}

// f = e^x/x^3 - 30 cos x; its derivative is the sum in EncloseFPrime, so a change to one formula
// needs matching changes in the others.
void EncloseF(arb_t out, const arb_t x, slong prec)
{
    TArb e, p, c;
    arb_exp(e, x, prec);
    arb_pow_ui(p, x, 3, prec);
    arb_div(e, e, p, prec);
    arb_cos(c, x, prec);
    arb_mul_ui(c, c, 30, prec);
    arb_sub(out, e, c, prec);
}

// --- signs and widths -------------------------------------------------------

// even the last precision cannot tell.
int SignAt(const TDerivatives& d, const arf_t p)
{
    TArb x, y;
    arb_set_arf(x, p);
    for (slong prec = kPrecision; prec <= kMaxPrecision; prec *= 2) {
        d.first(y, x, prec);
        if (arb_is_positive(y))
            return 1;
        if (arb_is_negative(y))
            return -1;
        if (arb_is_zero(y))
            return 0;
    }
    // Undecided reads like a proved zero. FindDerivativeRoots stops on it at a piece's end;
    // CompareRoot passes it on as equality.
    return 0;
}

int SignOf(const arb_t y) { return arb_is_positive(y) ? 1 : arb_is_negative(y) ? -1 : 0; }

// Relative to the end nearer 0, with the width rounded up to err towards false. [1024, 1025]
// passes for 9 bits (1 < 2) but not for 10 (1 against 1). An interval that touches or straddles 0
// fails for bits >= 0, however short.
bool NarrowerThan(const arf_t lo, const arf_t hi, int bits)
{
    TArf width, scale, absLo, absHi;
    arf_sub(width, hi, lo, 64, ARF_RND_UP);
    arf_abs(absLo, lo);
    arf_abs(absHi, hi);
    arf_min(scale, absLo, absHi);
    arf_mul_2exp_si(scale, scale, -bits);
    return arf_cmp(width, scale) < 0;
}

// --- conversions --------------------------------------------------------------

void ArfFromExtended(arf_t out, long double x)
{
    if (x == 0) {
        arf_zero(out);
        return;
    }
    int exponent = 0;
    // x must be finite. The fraction lies in [0.5, 1), so 2^64 times it is a whole number that
    // fits 64 bits, exact for an x87 significand. For x = 3: 0.75 and exponent 2, giving 3 * 2^62
    // times 2^-62.
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    const auto significand = static_cast<unsigned long long>(std::ldexp(fraction, 64));
    arf_set_ui(out, significand);
    arf_mul_2exp_si(out, out, exponent - 64);
    if (x < 0)
        arf_neg(out, out);
}

long double ExtendedNearest(const arf_t x)
{
    if (arf_is_zero(x))
        return 0;
    TArf rounded;
    // Rounded to 64 bits first, so that the integer significand fits one word and its conversion
    // does not round again.
    arf_set_round(rounded, x, 64, ARF_RND_NEAR);
    fmpz_t significand, exponent;
    fmpz_init(significand);
    fmpz_init(exponent);
    arf_get_fmpz_2exp(significand, exponent, rounded);
    const bool negative = fmpz_sgn(significand) < 0;
    fmpz_abs(significand, significand);
    const long double magnitude =
        std::ldexp(static_cast<long double>(fmpz_get_ui(significand)), static_cast<int>(fmpz_get_si(exponent)));
    fmpz_clear(significand);
    fmpz_clear(exponent);
    return negative ? -magnitude : magnitude;
}

void ArfFromWide(arf_t out, TWideReal x)
{
    TArf head, tail;
    ArfFromExtended(head, x.head);
    ArfFromExtended(tail, x.tail);
    arf_add(out, head, tail, ARF_PREC_EXACT, ARF_RND_DOWN);
}

// The tail is exact: head is off by at most half a unit in its last place, which leaves at most 64
// of the 128 bits. So head + tail keeps the direction rnd, as PlaceCriticalPoint's outward bounds
// need. In miniature, 4 bits split in two: 11 gives head 12, tail -1.
TWideReal WideFrom(const arf_t x, arf_rnd_t rnd)
{
    TArf rounded, head, rest;
    arf_set_round(rounded, x, 128, rnd);
    TWideReal wide;
    wide.head = ExtendedNearest(rounded);
    ArfFromExtended(head, wide.head);
    arf_sub(rest, rounded, head, ARF_PREC_EXACT, ARF_RND_DOWN);
    wide.tail = ExtendedNearest(rest);
    return wide;
}

TArf ArfOf(long double x)
{
    TArf out;
    ArfFromExtended(out, x);
    return out;
}

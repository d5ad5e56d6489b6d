// An independent x*: plain bisection of e^x (x - 3) + 30 x^4 sin x, which has
// the sign of f', at 320 bits; no Newton step, no second derivative.
#include <string>

#include <mpfr.h>

std::string BisectedMinimum(const char* lo, const char* hi, int digits)
{
    mpfr_t a, b, m, e, t, s;
    for (mpfr_ptr v : {a, b, m, e, t, s})
        mpfr_init2(v, 320);
    mpfr_set_str(a, lo, 10, MPFR_RNDN);
    mpfr_set_str(b, hi, 10, MPFR_RNDN);
    for (int i = 0; i < 330; ++i) {
        mpfr_add(m, a, b, MPFR_RNDN);
        mpfr_div_2ui(m, m, 1, MPFR_RNDN);
        mpfr_exp(e, m, MPFR_RNDN);
        mpfr_sub_ui(t, m, 3, MPFR_RNDN);
        mpfr_mul(e, e, t, MPFR_RNDN);
        mpfr_sin(s, m, MPFR_RNDN);
        mpfr_pow_ui(t, m, 4, MPFR_RNDN);
        mpfr_mul(s, s, t, MPFR_RNDN);
        mpfr_mul_ui(s, s, 30, MPFR_RNDN);
        mpfr_add(e, e, s, MPFR_RNDN);
        if (mpfr_sgn(e) < 0)
            mpfr_set(a, m, MPFR_RNDN);
        else
            mpfr_set(b, m, MPFR_RNDN);
    }
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(digits), a, MPFR_RNDN);
    const std::string text = raw;
    mpfr_free_str(raw);
    for (mpfr_ptr v : {a, b, m, e, t, s})
        mpfr_clear(v);
    return text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(exponent - 1);
}

#pragma once
// An independent computation of f's critical points in GNU MPFR, for the
// tests of the truth about f: plain Newton on f' at high precision, with no
// interval arithmetic and nothing shared with the code under test.

#include <mpfr.h>

#include <string>

class TMpfr {
public:
    explicit TMpfr(mpfr_prec_t prec = 400) { mpfr_init2(v_, prec); }
    ~TMpfr() { mpfr_clear(v_); }
    TMpfr(const TMpfr&) = delete;
    TMpfr& operator=(const TMpfr&) = delete;
    operator mpfr_ptr() { return v_; }
    operator mpfr_srcptr() const { return v_; }

private:
    mpfr_t v_;
};

// f, f' or f'' at x: derivative 0, 1 or 2.
inline void MpfrF(mpfr_t out, const mpfr_t x, int derivative)
{
    const mpfr_prec_t prec = mpfr_get_prec(out);
    TMpfr e(prec), t(prec), p(prec), c(prec);
    mpfr_exp(e, x, MPFR_RNDN);
    if (derivative == 0) {
        mpfr_pow_ui(p, x, 3, MPFR_RNDN);
        mpfr_div(e, e, p, MPFR_RNDN);
        mpfr_cos(c, x, MPFR_RNDN);
        mpfr_mul_ui(c, c, 30, MPFR_RNDN);
        mpfr_sub(out, e, c, MPFR_RNDN);
    } else if (derivative == 1) {
        mpfr_sub_ui(t, x, 3, MPFR_RNDN);
        mpfr_mul(e, e, t, MPFR_RNDN);
        mpfr_pow_ui(p, x, 4, MPFR_RNDN);
        mpfr_div(e, e, p, MPFR_RNDN);
        mpfr_sin(c, x, MPFR_RNDN);
        mpfr_mul_ui(c, c, 30, MPFR_RNDN);
        mpfr_add(out, e, c, MPFR_RNDN);
    } else {
        mpfr_sqr(t, x, MPFR_RNDN);
        mpfr_mul_ui(p, x, 6, MPFR_RNDN);
        mpfr_sub(t, t, p, MPFR_RNDN);
        mpfr_add_ui(t, t, 12, MPFR_RNDN);
        mpfr_mul(e, e, t, MPFR_RNDN);
        mpfr_pow_ui(p, x, 5, MPFR_RNDN);
        mpfr_div(e, e, p, MPFR_RNDN);
        mpfr_cos(c, x, MPFR_RNDN);
        mpfr_mul_ui(c, c, 30, MPFR_RNDN);
        mpfr_add(out, e, c, MPFR_RNDN);
    }
}

// The root of f' near start, by 60 Newton steps at the precision of root.
inline void MpfrCriticalPoint(mpfr_t root, long double start)
{
    const mpfr_prec_t prec = mpfr_get_prec(root);
    TMpfr d1(prec), d2(prec), step(prec);
    mpfr_set_ld(root, start, MPFR_RNDN);
    for (int i = 0; i < 60; ++i) {
        MpfrF(d1, root, 1);
        MpfrF(d2, root, 2);
        mpfr_div(step, d1, d2, MPFR_RNDN);
        mpfr_sub(root, root, step, MPFR_RNDN);
    }
}

inline std::string MpfrText(const mpfr_t x, int digits = 40)
{
    char buffer[128];
    mpfr_snprintf(buffer, sizeof buffer, "%.*Rg", digits, x);
    return buffer;
}

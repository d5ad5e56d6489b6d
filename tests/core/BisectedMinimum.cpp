// An independent x*: plain bisection of f' at 320 bits; no Newton step, no
// second derivative.
#include <string>

#include "MpfrReference.h"

// The caller must bracket a positive root, with f' negative at lo and not negative at hi.
std::string BisectedMinimum(const char* lo, const char* hi, int digits)
{
    TMpfr a(320), b(320), m(320), slope(320);
    mpfr_set_str(a, lo, 10, MPFR_RNDN);
    mpfr_set_str(b, hi, 10, MPFR_RNDN);
    // 330 halvings outnumber the 320 bits, so a bracket no wider than the root closes to
    // neighbouring values.
    for (int i = 0; i < 330; ++i) {
        mpfr_add(m, a, b, MPFR_RNDN);
        mpfr_div_2ui(m, m, 1, MPFR_RNDN);
        MpfrF(slope, m, 1);
        if (mpfr_sgn(static_cast<mpfr_srcptr>(slope)) < 0)
            mpfr_set(a, m, MPFR_RNDN);
        else
            mpfr_set(b, m, MPFR_RNDN);
    }
    mpfr_exp_t exponent = 0;
    char* raw = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(digits), a, MPFR_RNDN);
    const std::string text = raw;
    mpfr_free_str(raw);
    // MPFR's digits have an implied point in front: "6997" with exponent 0 becomes 6.997e-1.
    return text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(exponent - 1);
}

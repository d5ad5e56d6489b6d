#pragma once
// The interval machinery behind CriticalPoints.h, in Arb's balls, open to the
// tests: they hand it fake derivatives and wrong bounds to see that a wrong
// enclosure is caught.

#include "CriticalPoint.h"

#include <arb.h>

#include <cstdint>
#include <vector>

// Owning handles of Arb's balls and exact floats, freed on every way out.
class TArb {
public:
    TArb() { arb_init(v_); }
    ~TArb() { arb_clear(v_); }
    TArb(const TArb&) = delete;
    TArb& operator=(const TArb&) = delete;
    operator arb_ptr() { return v_; }
    operator arb_srcptr() const { return v_; }

private:
    arb_t v_;
};

class TArf {
public:
    TArf() { arf_init(v_); }
    ~TArf() { arf_clear(v_); }
    TArf(const TArf& other) { arf_init(v_), arf_set(v_, other.v_); }
    TArf(TArf&& other) noexcept { arf_init(v_), arf_swap(v_, other.v_); }
    TArf& operator=(TArf other) noexcept
    {
        arf_swap(v_, other.v_);
        return *this;
    }
    operator arf_ptr() { return v_; }
    operator arf_srcptr() const { return v_; }

private:
    arf_t v_;
};

// Encloses a derivative over a ball: out must hold every value on x.
using TEnclosureFunction = void (*)(arb_t out, const arb_t x, slong prec);

// f' and f'' of the function whose critical points are sought.
struct TDerivatives {
    TEnclosureFunction first;
    TEnclosureFunction second;
};

// f' = e^x (x - 3)/x^4 + 30 sin x and f'' = e^x ((x - 3)^2 + 3)/x^5 + 30 cos x.
void EncloseFPrime(arb_t out, const arb_t x, slong prec);
void EncloseFSecond(arb_t out, const arb_t x, slong prec);
// f itself, for f(x*).
void EncloseF(arb_t out, const arb_t x, slong prec);
inline constexpr TDerivatives kDerivativesOfF{EncloseFPrime, EncloseFSecond};

// One root of f' on a closed interval, proved unique there.
struct TRootEnclosure {
    TArf lower, upper;
    bool isMinimum;  // f'' > 0 on [lower, upper]
};

// Every root of d.first on [lo, hi], each narrowed to a relative width below
// 2^-104. Throws TTruthStopped when a limit is reached, and with the gap
// `unresolved` when an enclosure contradicts the values at its interval's
// ends (a wrong enclosure) or cannot separate the roots.
std::vector<TRootEnclosure> FindDerivativeRoots(const arf_t lo, const arf_t hi, const TDerivatives& d,
                                                const TTruthLimits& limits);

// The lattice for x <= x0 < 0: with g(x) = e^x (x - 3)/x^4, f' = 30 sin x + g.
// For x <= x0, |g| and |g'| grow with x (docs/critical-points.md), so their
// bounds at x0 hold on the whole ray. Given a bound G >= |g| there, every
// critical point lies within tau = G/29.99 of a multiple of pi, exactly one
// at each, provided 30 sin(tau) > G and 30 cos(tau) > |g'|. LatticeBound
// computes G at x0 (an upper bound) and tau, and checks those premises and
// that the windows m pi +- tau are narrower than 2^-104 of |x0|; it returns
// false when they fail.
struct TLatticeBound {
    double g;    // an upper bound of |g| on x <= x0
    double tau;  // every critical point within tau of m*pi
};
bool LatticeBound(double x0, TLatticeBound& bound);
// Whether every critical point of f on x <= x0 can be taken from the lattice
// with this bound: checks |g(x)| <= bound.g on dyadic shells of the ray down
// to -2^63, independently of the monotonicity argument. For the tests.
bool VerifyLatticeBoundOnShells(double x0, const TLatticeBound& bound);

// The enclosure of the critical point near m*pi, with the lattice's bound.
TRootEnclosure LatticeEnclosure(std::int64_t m, const TLatticeBound& bound);

// Narrows an enclosure of a proved unique root of d.first until its relative
// width is below 2^-bits; throws TTruthStopped (unresolved) when it cannot.
void NarrowRoot(TRootEnclosure& root, const TDerivatives& d, int bits, const TTruthLimits& limits);

// Where the root lies against q: -1 below, +1 above, 0 at q or too close to
// tell (by the sign of f' at q, f' monotone on the enclosure).
int CompareRoot(const TRootEnclosure& root, const arf_t q, const TDerivatives& d);

// The extended x* and f(x*) of a root of f', both rounded to nearest, and its
// enclosure as extended pairs; narrows the root as far as the roundings need.
TCriticalPoint PlaceCriticalPoint(TRootEnclosure root, const TTruthLimits& limits);

// The region free of critical points around the pole: f' < 0 for
// 0 < |x| <= cut. Checks it by enclosures of f' on dyadic shells
// [cut 2^-(j+1), cut 2^-j] down to where f leaves the 80-bit range. For the
// tests (the program relies on the proof in the docs).
bool VerifyPoleRegion(double cut);
// Same for x >= from: f' > 0 up to where e^x leaves the 80-bit range.
bool VerifyRisingRegion(double from);

// Conversions between extended reals and Arb's exact floats.
void ArfFromExtended(arf_t out, long double x);
// x rounded to the nearest extended real (64-bit significand).
long double ExtendedNearest(const arf_t x);
// head + tail, exactly.
void ArfFromWide(arf_t out, TWideReal x);

// --- shared by the truth's own files ---------------------------------------

// The regions of docs/critical-points.md.
inline constexpr long double kPoleCut = 0.25L;       // no critical point for 0 < |x| < 1/4
inline constexpr long double kRisingFrom = 16.0L;    // none for x >= 16
inline constexpr long double kLatticeFrom = -64.0L;  // the lattice for x <= -64
inline constexpr long double kCosineCut = -0x1p63L;  // the program's f drops cos x below this

// Enclosures are made at this precision, raised where it does not suffice.
inline constexpr slong kPrecision = 128;
inline constexpr slong kMaxPrecision = 8192;
// x* is narrowed to 2^-104 of itself: below 1e-30.
inline constexpr int kWidthBits = 104;

// Ends the search for the truth with its gap.
[[noreturn]] inline void StopTruth(TTruthGap gap) { throw TTruthStopped{gap}; }

// g = e^x (x - 3)/x^4 and g' = e^x ((x - 3)^2 + 3)/x^5: f' and f'' less
// their cosine parts.
void EncloseG(arb_t out, const arb_t x, slong prec);
void EncloseGPrime(arb_t out, const arb_t x, slong prec);

// The sign of d.first at the exact point p, at growing precision: 0 when
// even the last precision cannot tell.
int SignAt(const TDerivatives& d, const arf_t p);
// The sign of a ball: 0 when it holds 0.
int SignOf(const arb_t y);
// Whether hi - lo is below 2^-bits of the smaller magnitude of the two.
bool NarrowerThan(const arf_t lo, const arf_t hi, int bits);
// x rounded to 128 bits in the direction rnd, as head + tail.
TWideReal WideFrom(const arf_t x, arf_rnd_t rnd);
// x as an exact float.
TArf ArfOf(long double x);

// The lattice's bound at kLatticeFrom, made once: its premises are checked
// when it is made (g < 0 when they failed).
const TLatticeBound& Lattice();
// The first m whose lattice point lies at or above q, or the last at or
// below it.
std::int64_t LatticeAt(TWideReal q, bool atOrAbove);

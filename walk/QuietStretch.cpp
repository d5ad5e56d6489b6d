#include "QuietStretch.h"

#include "BinadeStride.h"
#include "FloatEnv.h"

#include <algorithm>
#include <cmath>

// Every bound here is computed in plain long double and then widened by a
// slack far above its own rounding and the library's error (expl, sinl,
// cosl within 8 ulps, which the tests check against MPFR); the note's
// "Enclosures" says how much each one is.
namespace {
constexpr long double kRelative = 0x1p-50L;  // relative slack of a computed bound
constexpr long double kAbsolute = 0x1p-50L;  // absolute slack of a sine or cosine
constexpr long double kUnit = 0x1p-63L;

long double Up(long double v) { return v + std::fabs(v) * kRelative; }
long double Down(long double v) { return v - std::fabs(v) * kRelative; }

// e^x/|x|^3, the error's scale; quasi-convex on x > 0, rising on x < 0, so
// its largest value on an interval on one side of 0 is at an end.
long double Scale(long double x)
{
    const long double a = std::fabs(x);
    return expl(x) / (a * a * a);
}
// The first term of f': e^x (x - 3)/x^4, rising on x > 0 and falling on
// x < 0 (its derivative is e^x (x^2 - 6x + 12)/x^5).
long double SlopeTerm(long double x)
{
    const long double x2 = x * x;
    return expl(x) / (x2 * x2) * (x - 3);
}
// Its derivative, the first term of f'': e^x ((x - 3)^2 + 3)/x^5. Falling
// on x < 0; on x > 0 falling up to about 3.6 and rising after: on either
// side its largest value on an interval is at an end.
long double CurvatureTerm(long double x)
{
    const long double x2 = x * x;
    const long double d = x - 3;
    return expl(x) / (x2 * x2 * x) * (d * d + 3);
}

// Bounds of sin or cos on [mid - r, mid + r] from Taylor's theorem about
// mid: value +- (|derivative| r + r^2/2).
struct Range {
    long double lo, hi;
};
Range AboutMid(long double value, long double derivative, long double r)
{
    const long double spread = (std::fabs(derivative) * r + r * r / 2) * (1 + 0x1p-58L) + kAbsolute;
    return {std::max(-1.0L, value - spread), std::min(1.0L, value + spread)};
}
}  // namespace

long double EvaluationErrorBound(long double lo, long double hi, const QuietProofFlaws& flaws)
{
    const long double scale = Up(std::max(Scale(lo), Scale(hi)));
    return Up(kEvaluationErrorUnits * kUnit * (scale + 30)) * flaws.errorScale;
}

bool QuietBetween(long double lo, long double hi, long double spacing, const QuietProofFlaws& flaws)
{
    const bool positive = lo >= kQuietSmallest;
    if (!(lo <= hi) || !(spacing > 0) || !(positive || hi <= -kQuietSmallest) || !(hi < kQuietHighest) ||
        !(lo > -kQuietLargest) || !(hi < kQuietLargest))
        return false;
    const long double twiceError = 2 * Up(EvaluationErrorBound(lo, hi, flaws));
    const long double mid = lo / 2 + hi / 2;
    const long double r = std::max(mid - lo, hi - mid) * (1 + 0x1p-60L);
    const long double sinMid = sinl(mid), cosMid = cosl(mid);

    // (a) Monotone: |f'| >= m on [lo, hi] and m * spacing > 2E.
    const long double tLo = Down(SlopeTerm(positive ? lo : hi));
    const long double tHi = Up(SlopeTerm(positive ? hi : lo));
    const Range sine = AboutMid(sinMid, cosMid, r);
    const long double slack = kRelative * (std::fabs(tLo) + std::fabs(tHi) + 30);
    const long double slopeLo = tLo + 30 * sine.lo - slack;
    const long double slopeHi = tHi + 30 * sine.hi + slack;
    const long double slope = slopeLo > 0 ? slopeLo : slopeHi < 0 ? -slopeHi : 0;
    if (slope > 0 && Down(slope * spacing) > twiceError)
        return true;

    // (b) Concave: f'' <= -c on [lo, hi] and c * spacing^2/2 > 2E.
    const long double cLo = CurvatureTerm(lo), cHi = CurvatureTerm(hi);
    const long double curvatureTerm = Up(std::max(cLo, cHi));
    const Range cosine = AboutMid(cosMid, sinMid, r);
    const long double curvatureHi =
        curvatureTerm + 30 * cosine.hi + kRelative * (std::fabs(curvatureTerm) + 30);
    const long double c = flaws.concaveSignWrong ? curvatureHi : -curvatureHi;
    return c > 0 && Down(c * spacing * spacing / 2) > twiceError;
}

bool TQuietPassing::Proved(long double x, long double stride, long double centres)
{
    ++proofs_;
    // Every point the walk compares in the stretch: from the first centre's
    // left neighbour to the last centre's right one, as the walk rounds them.
    const long double lo = x - h_;
    const long double hi = (x + (centres - 1) * stride) + h_;
    if (!Finite(lo) || !Finite(hi))
        return false;
    // A neighbour lies at least h less half a spacing of the reals at the
    // largest magnitude from its centre; two whole spacings are taken off.
    const long double largest = std::max(std::fabs(lo), std::fabs(hi));
    const long double spacing = (h_ - std::ldexp(1.0L, std::ilogb(largest) - 62)) * (1 - 0x1p-60L);
    return QuietBetween(lo, hi, spacing, flaws_);
}

long double TQuietPassing::Pass(long double& x, TProgressTick& tick)
{
    long double passed = 0;
    long double stride = 0;
    const auto ends = [this](long double y) { return h_ > b_ - y; };
    for (;;) {
        if (untilRetry_ > 0) {
            --untilRetry_;
            break;
        }
        // The stride is fixed once the last two steps in x's binade added
        // the same amount.
        if (!(haveBefore_ && haveBeforeThat_ && SameBinade(beforeThat_, x) && SameBinade(before_, x)))
            break;
        stride = x - before_;
        if (stride != before_ - beforeThat_)
            break;
        // The landing centre stays inside the binade and before the walk's
        // end: the last centres of a binade and of the walk are walked.
        const long double room = LastStrideBefore(x, stride, StridesWithinBinade(x, h_, stride), ends);
        if (room < kShortestJump)
            break;
        long double centres = std::min(jump_, room);
        bool proved = false;
        for (;;) {
            if (Proved(x, stride, centres)) {
                proved = true;
                break;
            }
            if (centres <= kShortestJump)
                break;
            centres = std::max(kShortestJump, std::floor(centres / 2));
        }
        if (!proved) {
            // Stretches near a turning point or a fault: walk a few centres,
            // then more after every failure in a row, so that scans that
            // never prove lose little to trying.
            jump_ = kShortestJump;
            untilRetry_ = retryAfter_;
            retryAfter_ = std::min(2 * retryAfter_, kLongestRetry);
            break;
        }
        tick.Skip(centres, x, stride);
        x += centres * stride;
        passed += centres;
        passed_ += centres;
        jump_ = std::min(2 * centres, 0x1p62L);
        retryAfter_ = 1;
        before_ = x - stride;
        beforeThat_ = x - 2 * stride;
    }
    // The centres before the next one: this one, and the one before it.
    if (passed > 0) {
        beforeThat_ = before_;
    } else {
        beforeThat_ = before_;
        haveBeforeThat_ = haveBefore_;
    }
    before_ = x;
    haveBefore_ = true;
    if (passed > 0)
        haveBeforeThat_ = true;
    return passed;
}

double CentresTestedWhenPassing(long double a, long double b, long double h) noexcept
{
    const TCoreFloatingPoint setting;
    constexpr double kBudget = 100000;
    if (!(h > 0))
        return 0;
    TQuietPassing passing(b, h);
    const Progress none;
    TProgressTick tick(a, b, none);
    long double x = a;
    double tested = 1;
    for (;;) {
        passing.Pass(x, tick);
        const long double next = x + h;
        if (!(next > x) || !Finite(next) || h > b - next)
            return tested;
        x = next;
        tested += 1;
        if (tested >= kBudget) {
            // The rest of [x, b] as the part walked so far went.
            const long double walked = x - a;
            const long double share = tested / (tested + static_cast<double>(passing.passed()));
            const long double rest = (b / 2 - x / 2) * 2 / h * share;
            return walked > 0 && Finite(rest) ? tested + static_cast<double>(rest) : tested;
        }
    }
}

bool ScanPassesQuiet(long double a, long double b, long double h, const WalkSettings& walk) noexcept
{
    if (!walk.passQuiet)
        return false;
    const double steps = ApproximateSteps(a, b, h);
    if (walk.threads <= 1 || !(steps >= walk.parallelFrom))
        return true;
    return CentresTestedWhenPassing(a, b, h) < steps / 2;
}

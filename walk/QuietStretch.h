#pragma once
// The scan's passing of quiet stretches: a stretch of centres where no
// centre can be a bracket and no evaluation of f can fault, proved from
// bounds of f' and f'' and of the rounding error of f, is passed without
// evaluating f, landing bit for bit on the centre the literal walk reaches.
// The argument is in docs/quiet-stretches.md.
#include "ParallelWalk.h"
#include "Progress.h"

// K of the error bound |computed f - f| <= K * 2^-63 * (e^x/|x|^3 + 30):
// some 20 times the bound from first principles; the tests measure f's
// error against MPFR and fail above K/8.
inline constexpr long double kEvaluationErrorUnits = 64;

// The stretch of centres passes only where no evaluation of f can fault:
// |x| at or above 2^-1000 (x^3 normal), x below this (e^x finite; f faults
// from logl(LDBL_MAX) = 11356.52... on), and |x| below 2^62 (the cosine is
// evaluated there, and glibc reduces its argument exactly).
inline constexpr long double kQuietSmallest = 0x1p-1000L;
inline constexpr long double kQuietHighest = 11356.0L;
inline constexpr long double kQuietLargest = 0x1p62L;

// Deliberate flaws, for the tests that show a wrong proof would be caught;
// the program never sets them.
struct QuietProofFlaws {
    long double errorScale = 1;     // multiplies the error bound
    bool concaveSignWrong = false;  // takes f'' >= c for f'' <= -c
};

// The bound E of |computed f - f| on [lo, hi], which lies on one side of 0
// within the fault-free region.
long double EvaluationErrorBound(long double lo, long double hi, const QuietProofFlaws& flaws = {});

// Whether every centre of a walk whose compared points (each centre and its
// two neighbours, as rounded) all lie in [lo, hi], at least spacing apart
// from the centre, is provably no bracket and faults nowhere.
bool QuietBetween(long double lo, long double hi, long double spacing, const QuietProofFlaws& flaws = {});

// The passing, as the scan walks with step h towards b: at every centre the
// scan asks Pass first, which may move it on by whole quiet stretches.
class TQuietPassing {
public:
    TQuietPassing(long double b, long double h, const QuietProofFlaws& flaws = {}) : b_(b), h_(h), flaws_(flaws) {}

    // At the walk's centre x, not yet tested: moves x on past the quiet
    // stretches that start there, stepping tick once for every centre
    // passed, and returns how many centres were passed (0: none; x then
    // stays as it was). The centre it lands on is one the literal walk
    // reaches and tests.
    long double Pass(long double& x, TProgressTick& tick);

    // Proofs tried, and the centres passed, so far.
    long proofs() const { return proofs_; }
    long double passed() const { return passed_; }

private:
    bool Proved(long double x, long double stride, long double centres);

    const long double b_, h_;
    const QuietProofFlaws flaws_;
    // The two centres before the current one, nearest first, while known.
    long double before_ = 0, beforeThat_ = 0;
    bool haveBefore_ = false, haveBeforeThat_ = false;
    long double jump_ = kShortestJump;  // centres the next proof tries
    long retryAfter_ = 1;               // centres walked before the next try, after a failure
    long untilRetry_ = 0;
    long proofs_ = 0;
    long double passed_ = 0;

    static constexpr long double kShortestJump = 4;
    static constexpr long kLongestRetry = 256;
};

// About the centres that a scan of [a, b] with step h tests itself when it
// passes quiet stretches: the passing run dry, without f (the proofs do not
// depend on f's values), over at most some 10^5 tested centres and the
// stretches between them; beyond those, the rest at the share so far. For
// the time estimate; leaves the floating-point flags as it found them.
double CentresTestedWhenPassing(long double a, long double b, long double h) noexcept;

// Whether the scan of [a, b] with step h passes quiet stretches under these
// settings: when they say so, unless the walk threads would take a scan whose
// stretches mostly do not prove (steps of the order of a period, steps of a
// few spacings of the reals): those do better on the walk threads, with the
// same outcome.
bool ScanPassesQuiet(long double a, long double b, long double h, const WalkSettings& walk) noexcept;

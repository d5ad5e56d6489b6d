#pragma once
// Golden-section search. Narrows [lo, hi] around one local minimum of func
// until the bracket is narrower than eps and writes its midpoint to xmin.

#include "FloatEnv.h"
#include "SearchRepeat.h"

#include <cmath>
#include <type_traits>

// Narrows the bracket from lo to hi (either order) around one local minimum of
// func, a callable from long double to long double, until its width is below
// eps, and writes the midpoint of the last bracket to xmin. At least one pass
// is made; each pass evaluates func once, so n passes cost n + 2 evaluations.
// An error from func or from the arithmetic ends the search with xmin as it was.
// Computes in the core's floating-point setting, whatever the caller's.
//
// A tolerance that the bracket cannot get below (0, a negative one, or one
// under the spacing of the reals there) would keep the search going for ever,
// so it also ends as soon as its whole state (lo, hi, x1, x2, f1, f2) repeats
// one it was in before: each pass follows from the state alone, so
// from then on it only goes round states already seen, and no narrower
// bracket can come. Behind that, it ends when kStallPasses passes in a row
// bring no bracket narrower than the narrowest so far, and after kMaxPasses
// passes in all. xmin is then the midpoint of the narrowest bracket (the
// first, of equal widths). Whenever the width gets below eps, that last
// bracket is the narrowest, so nothing changes for a tolerance that is met;
// docs/golden-section-end.md shows why the repeat changes no result either.
namespace golden_section {
// Far more passes without a narrower bracket than a tolerance that can be met
// ever needs, so a met tolerance always ends the search first.
inline constexpr long kStallPasses = 1000;
// More than the passes of 0.618 from the widest bracket to the narrowest that
// the reals allow, so it ends only a search that the stall cap did not.
inline constexpr long kMaxPasses = 100000;

// The search as it stands at the start (pass 0, once x1 and x2 are
// evaluated) and after each pass, for an observer: the state that the
// repeat watch compares, and the pass it stands after.
struct State : TSearchState {
    long pass;
};
// Nobody observes: its calls compile to nothing.
struct NoObserver {
    constexpr void operator()(const State&) const noexcept {}
};

// The test that ended a search, in the order the search makes them after
// each pass.
enum class End {
    WidthBelowEps,  // the width was not >= eps
    Stall,          // kStallPasses passes in a row without a narrower bracket
    PassCap,        // kMaxPasses passes in all (Stall, should both fall on one pass)
    Repeat,         // the state after the pass is one the search was in before
};
// How a search ended, for an observer that asks for it.
struct Outcome {
    End end = End::WidthBelowEps;
    long pass = 0;           // the last pass
    // The pass whose bracket gave xmin, the first of the narrowest width (0
    // for the bracket given, when no width compared below infinity).
    long narrowestPass = 0;
    long evaluations = 0;    // of func: pass + 2
};
// An observer that also has Ended(const Outcome&) is told how the search
// ended; one without it costs the search nothing more.
template <class Observer>
concept ReportsEnd = requires(Observer& observer, const Outcome& outcome) { observer.Ended(outcome); };
}  // namespace golden_section

// When given, observe is called with the search's state at the start and
// after every pass; it changes nothing in the search, and whatever it throws
// ends the search as an error from func does. An observer with Ended is
// called once more, with the search's Outcome, when the search ends with a
// result, just before xmin is written.
template <class Func, class Observer = golden_section::NoObserver>
void GoldenSection(Func&& func, long double lo, long double hi, long double eps, long double& xmin,
                   Observer&& observe = {})
{
    using golden_section::End;
    constexpr bool reports = golden_section::ReportsEnd<std::remove_reference_t<Observer>>;
    const TCoreFloatingPoint setting;
    // The fraction of the bracket at which the interior points lie:
    // (3 - sqrt 5) / 2 = 0.3819660112501..., taken to nine decimals as taught.
    // Each pass narrows the bracket by 1 - r = 0.618033989.
    constexpr long double r = 0.381966011L;

    // x1 at the fraction r of the width from lo, x2 at the same fraction down
    // from hi. Only the width can overflow; the points lie between the ends.
    long double x1 = Checked(hi - lo) * r + lo;
    long double f1 = func(x1);
    long double x2 = hi - Checked(hi - lo) * r;
    long double f2 = func(x2);
    observe(golden_section::State{{lo, hi, x1, x2, f1, f2}, 0});

    long double narrowestLo = lo;
    long double narrowestHi = hi;
    long double narrowest = HUGE_VALL;
    long stalled = 0;
    golden_section::TRepeatWatch repeats({lo, hi, x1, x2, f1, f2});
    // Kept only for an observer that asks how the search ended.
    [[maybe_unused]] golden_section::Outcome outcome;
    for (long pass = 1;; ++pass) {
        if (f2 < f1) {
            // The minimum lies in [x1, hi]: x2 becomes the new x1.
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = hi - Checked(hi - lo) * r;
            f2 = func(x2);
        } else {
            // The minimum lies in [lo, x2]; equal values keep the part next to lo.
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = Checked(hi - lo) * r + lo;
            f1 = func(x1);
        }
        const golden_section::State now{{lo, hi, x1, x2, f1, f2}, pass};
        observe(now);
        if constexpr (reports)
            outcome.pass = pass;
        const long double width = std::fabs(Checked(hi - lo));
        if (width < narrowest) {
            narrowest = width;
            narrowestLo = lo;
            narrowestHi = hi;
            stalled = 0;
            if constexpr (reports)
                outcome.narrowestPass = pass;
        } else {
            ++stalled;
        }
        if (!(width >= eps)) {
            if constexpr (reports)
                outcome.end = End::WidthBelowEps;
            break;
        }
        if (stalled == golden_section::kStallPasses || pass == golden_section::kMaxPasses) {
            if constexpr (reports)
                outcome.end = stalled == golden_section::kStallPasses ? End::Stall : End::PassCap;
            break;
        }
        if (repeats.Seen(stalled == 0, now)) {
            if constexpr (reports)
                outcome.end = End::Repeat;
            break;
        }
    }

    const long double sum = Checked(narrowestLo + narrowestHi);
    if constexpr (reports) {
        outcome.evaluations = outcome.pass + 2;
        observe.Ended(outcome);
    }
    xmin = sum / 2;
}

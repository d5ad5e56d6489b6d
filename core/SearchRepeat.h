#pragma once
// The golden-section search's watch for a repeat of its own state: once the
// state after a pass is one the search was in before, it can only go round
// states already seen (see GoldenSection, Metod_zolotogo_sechenia.h).

#include <cstring>

namespace golden_section {
// Everything a pass starts from.
struct TSearchState {
    long double lo, hi, x1, x2, f1, f2;
};

inline bool SameState(const TSearchState& a, const TSearchState& b) noexcept
{
    // Bit for bit: 0 and -0, and NaNs, are told apart as the arithmetic may.
    const auto same = [](long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; };
    return same(a.lo, b.lo) && same(a.hi, b.hi) && same(a.x1, b.x1) && same(a.x2, b.x2) && same(a.f1, b.f1) &&
           same(a.f2, b.f2);
}

// Brent's cycle detection over the states after each pass: one state is
// kept and compared with each new one, and replaced after 1, 2, 4, ...
// passes, so that a repeat with any period is seen within a few periods of
// the cycle's start. It starts over from each narrower bracket, after which
// a search of f goes round a cycle of two states almost at once.
class TRepeatWatch {
public:
    explicit TRepeatWatch(const TSearchState& start) : kept_(start) {}

    // After each pass: whether its state is one seen before.
    bool Seen(bool narrowed, const TSearchState& now)
    {
        if (SameState(now, kept_))
            return true;
        if (narrowed || ++since_ == span_) {
            span_ = narrowed ? 1 : 2 * span_;
            since_ = 0;
            kept_ = now;
        }
        return false;
    }

private:
    TSearchState kept_;
    long span_ = 1;
    long since_ = 0;
};
}  // namespace golden_section

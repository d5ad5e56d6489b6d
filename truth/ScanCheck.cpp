/*
 * Matches the brackets a scan reported to the proved minima of f, and lists the minima that no
 * bracket reached. CheckScan has the critical points found over the interval and all brackets
 * together, then takes the lines in order and gives each a minimum's number where it can. TFound
 * remembers the numbers already credited, so the order of the lines matters: a later bracket on
 * the same minimum does not count again. The same record then yields the missed ones.
 */
#include "ScanCheck.h"

#include "CriticalPoints.h"
#include "FloatEnv.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {
constexpr std::size_t kLimitsEvery = 1024;


// The true minima found so far: a bit each where they are few enough.
class TFound {
public:
    // Up to 2^27 minima take a bit each, 16 MiB at most. Beyond that bits_ stays empty, which is
    // how Insert and Contains know to use set_.
    explicit TFound(std::int64_t count)
    {
        if (count <= (std::int64_t(1) << 27))
            bits_.resize(static_cast<std::size_t>(count));
    }
    // Whether i was not found before.
    bool Insert(std::int64_t i)
    {
        if (bits_.empty())
            return set_.insert(i).second;
        if (bits_[static_cast<std::size_t>(i)])
            return false;
        bits_[static_cast<std::size_t>(i)] = true;
        return true;
    }
    bool Contains(std::int64_t i) const
    {
        return bits_.empty() ? set_.contains(i) : bool(bits_[static_cast<std::size_t>(i)]);
    }

private:
    std::vector<bool> bits_;
    std::unordered_set<std::int64_t> set_;
};

// Of the minima numbered first .. last - 1, the one nearest x.
std::int64_t Nearest(const TTrueCriticalPoints& truth, std::int64_t first, std::int64_t last, long double x)
{
    if (last - first == 1)
        return first;
    // The count of minima below x is also the number of the first one not below it. For the range
    // 3 .. 5 (last = 6), a count of 8 is clamped to 5 and compared with 4; a count of 1 gives 3
    // for both, returned at once.
    const std::int64_t above = std::clamp(truth.MinimaBelow({x, 0}, false), first, last - 1);
    const std::int64_t below = std::max(above - 1, first);
    if (below == above)
        return above;
    return std::fabs(truth.Minimum(below).x - x) <= std::fabs(truth.Minimum(above).x - x) ? below : above;
}
}  // namespace

TScanCheck CheckScan(long double a, long double walkedTo, const std::vector<FoundMinimum>& lines,
                     const TTruthLimits& limits, bool placeFound)
{
    TCoreFloatingPoint setting;
    TScanCheck check;
    // The truth over the interval and every bracket, so that a bracket just
    // below a is matched too.
    long double from = a, to = std::max(a, walkedTo);
    for (const FoundMinimum& line : lines) {
        from = std::min(from, line.xLeft);
        to = std::max(to, line.xRight);
    }
    const TTrueCriticalPoints truth = FindCriticalPoints(from, to, limits);
    check.gap = truth.Gap();
    check.numberedFrom = truth.From();
    // A bracket may start below a, but the count does not: minima down there enter it only when
    // found, through foundOutside.
    check.from = std::max(a, truth.From());
    check.to = std::max(check.from, std::max(a, walkedTo));

    TFound found(truth.MinimumCount());
    std::int64_t foundOutside = 0;
    const TTrueCriticalPoints::Range inside = truth.MinimaWithin({check.from, 0}, {check.to, 0});
    check.brackets.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % kLimitsEvery == 0)
            CheckTruthLimits(limits);
        const FoundMinimum& line = lines[i];
        TBracketCheck bracket;
        // The scan's own ends, exact as they are: the values it compared.
        const TTrueCriticalPoints::Range held = truth.MinimaWithin({line.xLeft, 0}, {line.xRight, 0});
        const bool pole = line.xLeft <= 0 && 0 <= line.xRight;
        std::int64_t nearest = -1;
        if (held.last > held.first) {
            nearest = Nearest(truth, held.first, held.last, line.xmin);
            if (found.Insert(nearest)) {
                bracket.verdict = TBracketVerdict::found;
                ++check.foundCount;
                if (nearest < inside.first || nearest >= inside.last)
                    ++foundOutside;
            } else if (pole) {
                nearest = -1;  // found before: the pole found nothing itself
            }
        } else if (truth.MinimumCount() > 0 && !pole) {
            nearest = Nearest(truth, 0, truth.MinimumCount(), line.xmin);
        }
        // Set after the match, so a pole that found a minimum stays in foundCount, and its x* is
        // placed below even without placeFound.
        if (pole)
            bracket.verdict = TBracketVerdict::pole;
        bracket.minimumNumber = nearest;
        if (nearest >= 0 && (bracket.verdict != TBracketVerdict::found || placeFound))
            bracket.minimumX = truth.Minimum(nearest).x;
        check.brackets.push_back(bracket);
    }

    // With 10 minima inside and 8 found, 1 of them outside: 7 found inside, trueCount 11,
    // missedCount 3. So trueCount = foundCount + missedCount.
    const std::int64_t foundInside = check.foundCount - foundOutside;
    check.trueCount = (inside.last - inside.first) + foundOutside;
    check.missedCount = (inside.last - inside.first) - foundInside;
    // The list stops at kMissedListed; missedCount above still counts them all.
    for (std::int64_t i = inside.first; i < inside.last && check.missed.size() < kMissedListed; ++i) {
        if ((i - inside.first) % std::int64_t(kLimitsEvery) == 0)
            CheckTruthLimits(limits);
        if (!found.Contains(i))
            check.missed.push_back(truth.Minimum(i));
    }
    return check;
}

/*
 * Turns the counts and verdicts of a check into one Russian sentence, with numbers in the caller's
 * decimal separator. CheckSummary picks the wording: with no bracket judged rounding or pole it
 * speaks of the minima found, otherwise it breaks the list's lines down by kind. Either way
 * MissedPhrase adds the missed minima at the end, and CheckGapText puts an incomplete check's
 * reason in front.
 */
#include "CheckSummary.h"

#include "PluralForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FloatEnv.h"
#include "ReportNumber.h"

namespace {
// The missed minima named in the summary; the rest are counted.
constexpr int kMissedNamed = 3;

// Expects the '.' that snprintf writes in the C locale; a text without one comes back unchanged.
std::string WithSeparator(std::string text, char separator)
{
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string MissedPhrase(const TScanCheck& check, char separator)
{
    std::string text = check.missedCount == 1 ? "пропущен: " : "пропущены: ";
    // The minimum is taken in 64 bits, so the narrowing to int never sees more than kMissedNamed.
    const int named = static_cast<int>(std::min<std::int64_t>(check.missedCount, kMissedNamed));
    // The second bound keeps the loop inside check.missed should it hold fewer entries than
    // missedCount says.
    for (int i = 0; i < named && i < static_cast<int>(check.missed.size()); ++i)
        text += (i ? ", x ≈ " : "x ≈ ") + ApproximateNumber(check.missed[i].x, separator);
    // With 5 missed, three are named and "и ещё 2" follows.
    if (check.missedCount > named)
        text += " и ещё " + std::to_string(check.missedCount - named);
    return text;
}
}  // namespace

std::string RussianPlural(std::int64_t n, const char* one, const char* few, const char* many)
{
    switch (RussianPluralForm(n)) {
    case TPluralForm::one: return one;
    case TPluralForm::few: return few;
    case TPluralForm::many: break;
    }
    return many;
}

std::string ApproximateNumber(long double x, char separator)
{
    // Negated so that a NaN, for which every comparison is false, also goes to ShortNumber and on
    // to the report format.
    if (!(std::fabs(x) < 1e7L))
        return ShortNumber(x, separator);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7Lf", x);
    return WithSeparator(buffer, separator);
}

std::string ShortNumber(long double x, char separator)
{
    // From 10^7 on in the list's exponent form ("-9,223372E18"), not C's.
    if (!(std::fabs(x) < 1e7L)) {
        const TCoreFloatingPoint setting;
        return FormatReportNumber(x, separator);
    }
    char buffer[64];
    // Eight significant digits without trailing zeros: 0.5 stays "0.5", 1234567.891 becomes
    // "1234567.9".
    std::snprintf(buffer, sizeof buffer, "%.8Lg", x);
    return WithSeparator(buffer, separator);
}

std::string CheckGapText(TTruthGap gap)
{
    switch (gap) {
    case TTruthGap::outOfTime:
        return "Проверка не завершена: она заняла бы больше " + std::to_string(kCheckBudgetSeconds) + " с";
    case TTruthGap::belowCosineCut:
        return "Проверка не завершена: левее x = -2^63 программа берёт cos x за 0, там не проверено";
    case TTruthGap::cancelled:
        return "Проверка не завершена: отменена";
    // Also takes TTruthGap::none, so a caller must rule that out first, as CheckSummary does.
    default:
        return "Проверка не завершена: положение минимумов f не удалось доказать";
    }
}

std::string CheckSummary(const TRunToCheck& run, const TScanCheck& check, char separator)
{
    // A scan that stopped early is summed up only as far as it walked, not to b.
    const std::string interval = "[" + ShortNumber(run.a, separator) + "; " +
                                 ShortNumber(run.walkedAll ? run.b : run.walkedTo, separator) + "]";
    std::int64_t rounding = 0, poles = 0;
    for (const TBracketCheck& b : check.brackets) {
        rounding += b.verdict == TBracketVerdict::rounding;
        poles += b.verdict == TBracketVerdict::pole;
    }
    std::string text;
    if (rounding == 0 && poles == 0) {
        const std::int64_t n = check.trueCount;
        // After "из" the noun is genitive, hence its own word forms: "из 21 минимума", but "из 22
        // минимумов".
        if (check.missedCount > 0)
            text = RussianPlural(check.foundCount, "Найден", "Найдено", "Найдено") + " " +
                   std::to_string(check.foundCount) + " из " + std::to_string(n) + " " +
                   RussianPlural(n, "минимума", "минимумов", "минимумов") + " f; " + MissedPhrase(check, separator);
        else if (n == 0)
            text = "У f нет минимумов на " + interval;
        else if (n == 1)
            text = "Найден единственный минимум f на " + interval;
        else
            text = "Найдены все " + std::to_string(n) + " " + RussianPlural(n, "минимум", "минимума", "минимумов") +
                   " f на " + interval;
    } else {
        // Every reported line counts here, whatever its verdict: 5 lines may read "5 строк списка
        // — 3 минимума f, 1 скобка из-за округления и полюс x = 0".
        const std::int64_t lines = static_cast<std::int64_t>(check.brackets.size());
        std::vector<std::string> parts;
        parts.push_back(std::to_string(check.foundCount) + " " +
                        RussianPlural(check.foundCount, "минимум", "минимума", "минимумов") + " f");
        if (rounding > 0)
            parts.push_back(std::to_string(rounding) + " " + RussianPlural(rounding, "скобка", "скобки", "скобок") +
                            " из-за округления");
        if (poles > 0)
            parts.push_back("полюс x = 0");
        // The last part is split off because it is joined with " и ", the ones before it with
        // commas.
        const std::string last = parts.back();
        parts.pop_back();
        std::string joined;
        for (std::size_t i = 0; i < parts.size(); ++i)
            joined += (i ? ", " : "") + parts[i];
        text = std::to_string(lines) + " " + RussianPlural(lines, "строка", "строки", "строк") + " списка — " +
               (parts.empty() ? last : joined + " и " + last);
        if (check.missedCount > 0)
            text += "; " + MissedPhrase(check, separator);
    }
    if (check.gap != TTruthGap::none)
        text = CheckGapText(check.gap) + "; " + text;
    return text;
}

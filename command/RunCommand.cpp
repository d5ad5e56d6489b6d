/*
 * Checks a run's input before any walk starts and estimates how long the run will take.
 * ReadRunTexts turns the texts into numbers or a refusal; StepRefusal then judges the steps from
 * walks already counted, and EstimateRunWork uses the same counts for the time. An empty refusal
 * means the run may go on.
 */
#include "RunCommand.h"

#include <cmath>

#include "QuietStretch.h"
#include "StrToFloat.h"
#include "TablePoints.h"

std::string TableTooLargeMessage()
{
    return "Ошибка ввода данных!\rШаг таблицы слишком мал: в графике было бы больше " +
           std::to_string(kMaxTablePoints) + " точек!";
}

std::string ListTooLargeMessage()
{
    return "Ошибка ввода данных!\rШаг поиска слишком мал: в списке было бы больше " +
           std::to_string(kMaxListedMinima) + " минимумов!";
}

long double RunNumber(const std::string& text, char separator) { return StrToFloat(text, separator); }

TRunRead ReadRunTexts(const TRunTexts& texts, char separator)
{
    // A missing table step is accepted, a present but empty one is not. A field of blanks only
    // passes here and fails in the conversion instead.
    if (texts.a.empty() || texts.b.empty() || texts.h.empty() || texts.eps.empty() ||
        (texts.tableStep && texts.tableStep->empty()))
        return {std::nullopt, kEmptyFieldMessage};
    // One by one, so that the first text that does not convert is the one
    // reported; all four before the interval is judged.
    TRunNumbers numbers;
    numbers.a = RunNumber(texts.a, separator);
    numbers.b = RunNumber(texts.b, separator);
    numbers.h = RunNumber(texts.h, separator);
    numbers.eps = RunNumber(texts.eps, separator);
    // Equal ends are refused too.
    if (!(numbers.b > numbers.a))
        return {std::nullopt, kIntervalMessage};
    return {numbers, {}};
}

// The first refusal that applies wins, so a bad search step is reported before a bad table step.
std::string StepRefusal(const RunCount& work, double expectedMinima)
{
    if (work.scan.verdict == WalkCount::NotPositive)
        return kSearchStepNotPositive;
    if (work.scan.verdict == WalkCount::NeverEnds)
        return kSearchStepTooSmall;
    if (expectedMinima > static_cast<double>(kMaxListedMinima))
        return ListTooLargeMessage();
    if (work.table.verdict == WalkCount::NotPositive)
        return kTableStepNotPositive;
    if (work.table.verdict == WalkCount::NeverEnds)
        return kTableStepTooSmall;
    // The limit itself is allowed: 1000000 points pass, 1000001 do not.
    if (work.table.count > kMaxTablePoints)
        return TableTooLargeMessage();
    return {};
}

WorkEstimate EstimateRunWork(const TRunNumbers& numbers, const RunCount& work)
{
    // A scan that passes quiet stretches costs the centres it tests itself.
    WalkSettings walk = CurrentWalkSettings();
    // Set on a local copy, so the estimate follows this run's choice without changing the current
    // settings.
    walk.passQuiet = ScanPassesQuiet(numbers.a, numbers.b, numbers.h, walk);
    // Capped at the scan's own count while still floating-point, so a huge estimate cannot
    // overflow the cast.
    const std::uint64_t tested =
        walk.passQuiet ? static_cast<std::uint64_t>(std::fmin(CentresTestedWhenPassing(numbers.a, numbers.b, numbers.h),
                                                              static_cast<double>(work.scan.count)))
                       : work.scan.count;
    return EstimateWork(work.table.count, tested,
                        SearchEvaluations(numbers.a, numbers.b, numbers.h, numbers.eps, work.scan.count),
                        SecondsPerEvaluation(), walk);
}

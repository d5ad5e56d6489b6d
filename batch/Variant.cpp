/*
 * Runs one variant from its texts to a result with lines, verdicts and traces. The numbers are
 * read and the work estimated first, so bad input or a run over the limit is refused before the
 * search. FindMinima then reports lines, progress and minima through three callbacks, and
 * CheckScan checks what they gathered over the stretch walked. Bad input, the time limit and a
 * failed search come back as a status with a message, so the other variants of a batch go on.
 */
#include "Variant.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "CheckSummary.h"
#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "ReportNumber.h"
#include "RunCommand.h"
#include "StopLines.h"
#include "WorkEstimate.h"

namespace {

// Whole seconds, rounded up: 12.1 gives 13.
std::string Seconds(double seconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::ceil(seconds));
    return buffer;
}
}  // namespace

std::string ListNumber(long double x, char separator) { return FormatReportNumber(x, separator); }

TVariantResult RunVariant(const TVariantRow& row, const TVariantOptions& options)
{
    // Lives to the end of the function, so the reading, the search, the check and the traces all
    // run in one floating-point setting.
    const TCoreFloatingPoint setting;
    TVariantResult result;
    result.row = row;
    if (row.malformed) {
        result.status = TVariantStatus::inputError;
        result.message = *row.malformed;
        return result;
    }
    TRunNumbers numbers;
    RunCount work;
    try {
        const TRunRead read = ReadRunTexts({row.a, row.b, row.h, row.eps, std::nullopt}, options.separator);
        if (!read.numbers) {
            result.status = TVariantStatus::inputError;
            result.message = read.refusal;
            return result;
        }
        numbers = *read.numbers;
        // Without a table step the table makes one point: only the search
        // step can be refused.
        work = CountRunWork(numbers.a, numbers.b, numbers.h, std::nullopt);
        const double minima = ExpectedMinima(numbers.a, numbers.b, numbers.h, work.scan.count);
        if (const std::string refusal = StepRefusal(work, minima); !refusal.empty()) {
            result.status = TVariantStatus::inputError;
            result.message = refusal;
            return result;
        }
    } catch (const EConvertError& error) {
        result.status = TVariantStatus::inputError;
        result.message = ErrorBoxText(error.what());
        return result;
    }
    if (options.limitSeconds) {
        const double seconds = EstimateRunWork(numbers, work).Seconds();
        if (seconds > *options.limitSeconds) {
            result.status = TVariantStatus::tooLong;
            result.message = "Вариант пропущен: расчёт занял бы около " + Seconds(seconds) +
                             " с (--no-limit снимает предел)";
            return result;
        }
    }

    // Gathers the minima during the search; walkedTo and walkedAll are settled after it, since the
    // check must cover only the stretch really walked.
    TRunToCheck check{numbers.a, numbers.b, numbers.a, false, numbers.h, {}};
    double walkedShare = 0;
    // The estimate can be short of the truth (where the scan cannot pass a
    // stretch as quiet that it expected to): a variant that runs past the
    // limit all the same is stopped and skipped as well.
    const auto started = std::chrono::steady_clock::now();
    bool overTime = false;
    // A minimum found waits here until the next line arrives and takes it. The reset after that
    // keeps later lines from carrying the same minimum.
    std::optional<FoundMinimum> pending;
    try {
        FindMinima(
            numbers.a, numbers.b, numbers.h, numbers.eps,
            [&](const std::string& line) {
                result.lines.push_back({line, pending, std::nullopt, std::nullopt, std::nullopt});
                pending.reset();
            },
            [&](double share) {
                // Stored before either throw below, so the share at the moment of stopping is the
                // one that counts.
                walkedShare = share;
                if (options.interrupt && options.interrupt->load(std::memory_order_relaxed))
                    throw EAbort();
                if (options.limitSeconds &&
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
                        *options.limitSeconds) {
                    // Both stops throw EAbort and end in the same catch; this flag tells the time
                    // limit from an interrupt.
                    overTime = true;
                    throw EAbort();
                }
            },
            [&](const FoundMinimum& found) {
                pending = found;
                check.minima.push_back(found);
            });
        check.walkedTo = numbers.b;
        check.walkedAll = true;
    } catch (const EAbort&) {
        result.status = TVariantStatus::stopped;
    } catch (const std::exception& error) {
        result.status = TVariantStatus::failed;
        result.message = ErrorBoxText(error.what());
    }
    if (overTime) {
        // A fresh result drops the partial lines, so the variant looks like one refused by its
        // estimate.
        TVariantResult skipped;
        skipped.row = row;
        skipped.status = TVariantStatus::tooLong;
        skipped.message = "Вариант пропущен: расчёт идёт дольше " + Seconds(*options.limitSeconds) +
                          " с (--no-limit снимает предел)";
        return skipped;
    }
    result.minima = static_cast<int>(check.minima.size());
    // The share is turned into a point between a and b: with a = 1, b = 5 and a share of 0.25 it
    // is 1 * 0.75 + 5 * 0.25 = 2.
    if (!check.walkedAll)
        check.walkedTo = numbers.a * (1 - walkedShare) + numbers.b * walkedShare;
    if (result.status == TVariantStatus::stopped) {
        // As the window's list ends after a cancel.
        result.message = ScanStoppedLine(check.walkedTo, options.separator);
        return result;
    }

    // The check, as the chart's: within the same time, on the part walked.
    try {
        TTruthLimits limits;
        limits.cancel = options.interrupt;
        // The check has a time budget of its own that starts now, whatever the search took.
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kCheckBudgetSeconds);
        const TScanCheck scanCheck = CheckScan(check.a, check.walkedTo, check.minima, limits, true);
        result.summary = CheckSummary(check, scanCheck, options.separator);
        // Advances only on lines with a minimum, because the brackets follow the order in which
        // the minima were gathered. Lines beyond the last bracket keep no verdict.
        std::size_t i = 0;
        for (TVariantLine& line : result.lines) {
            if (!line.minimum || i >= scanCheck.brackets.size())
                continue;
            const TBracketCheck& bracket = scanCheck.brackets[i++];
            line.verdict = bracket.verdict;
            // A negative number means the bracket has no true minimum to point to; xStar then
            // stays empty and the reports give no distance.
            if (bracket.minimumNumber >= 0)
                line.xStar = bracket.minimumX;
        }
        for (const TCriticalPoint& p : scanCheck.missed)
            result.missed.push_back(p.x);
        result.missedCount = scanCheck.missedCount;
    } catch (const TTruthStopped& stopped) {
        result.summary = CheckGapText(stopped.gap);
    } catch (...) {
        // A check that breaks off costs only its summary: the status and lines of the search
        // stand.
        result.summary = CheckGapText(TTruthGap::unresolved);
    }
    if (options.passes)
        for (TVariantLine& line : result.lines)
            if (line.minimum)
                line.trace = TraceGoldenSection(*line.minimum, numbers.eps);
    return result;
}

/*
 * Grades a student's answers against the minima that a variant's run listed. Each answer is parsed
 * and written back by FormatReportNumber, just as the lines' xmin are, so two texts made the same
 * way are compared; lines left untaken and answers left unmatched then decide the mark.
 */
#include "Answers.h"

#include "Errors.h"
#include "ReportNumber.h"
#include "StrToFloat.h"

TAnswerCheck CheckAnswers(const std::string& name, const std::vector<std::string>& answers,
                          const TVariantResult* variant, char separator)
{
    TAnswerCheck check;
    check.name = name;
    check.known = variant != nullptr;
    const bool comparable = variant != nullptr && (variant->status == TVariantStatus::computed ||
                                                   variant->status == TVariantStatus::failed);
    // The list's numbers, one per line of a minimum.
    std::vector<std::string> numbers;
    if (comparable)
        for (const TVariantLine& line : variant->lines)
            if (line.minimum)
                numbers.push_back(FormatReportNumber(line.minimum->xmin, separator));
    std::vector<bool> taken(numbers.size(), false);
    int extra = 0;
    for (const std::string& answer : answers) {
        TAnswerMatch match{answer, 0};
        try {
            const std::string written = FormatReportNumber(StrToFloat(answer, separator), separator);
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (!taken[i] && numbers[i] == written) {
                    taken[i] = true;
                    match.line = static_cast<int>(i) + 1;
                    break;
                }
        } catch (const EConvertError&) {
            // Not a number: it matches nothing.
        }
        extra += match.line == 0;
        check.answers.push_back(match);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (!taken[i])
            check.lacking.push_back(static_cast<int>(i) + 1);
    if (comparable) {
        const std::size_t wrong = check.lacking.size() + static_cast<std::size_t>(extra);
        // A wrong value in place of a right one counts twice, as one line lacking and one answer
        // extra: wrong is 2 and the mark 3.
        check.mark = wrong == 0 ? 5 : wrong == 1 ? 4 : wrong == 2 ? 3 : 2;
    }
    return check;
}

/*
 * Builds a minimum's line, takes such a line apart again and words the reason a search ended. One
 * template splits both character widths, each with its own constant for the separating words, so
 * the two constants must spell the same text.
 */
#include "ReportLines.h"

#include <algorithm>
#include <climits>

#include "ReportNumber.h"

namespace {
template <class Char>
std::optional<MinimumLineParts<Char>> Split(std::basic_string_view<Char> line, std::basic_string_view<Char> words)
{
    std::size_t digits = 0;
    long long number = 0;
    while (digits < line.size() && line[digits] >= Char('0') && line[digits] <= Char('9')) {
        // Leading zeros pass: "007" gives 7, while 2147483648 is refused at its tenth digit.
        number = number * 10 + (line[digits] - Char('0'));
        // Past INT_MAX the line names no minimum (and the sum stays in range).
        if (number > INT_MAX)
            return std::nullopt;
        ++digits;
    }
    // digits never exceeds the line's size, so substr cannot throw; a line cut short yields a
    // shorter piece, which compares unequal.
    if (digits == 0 || line.substr(digits, words.size()) != words)
        return std::nullopt;
    const std::basic_string_view<Char> xText = line.substr(digits + words.size());
    // Bytes of multi-byte UTF-8 characters fall outside these ranges whether char is signed or
    // not.
    const auto blank = [](Char c) { return c == Char(' ') || (c >= Char('\t') && c <= Char('\r')); };
    if (xText.empty() || std::any_of(xText.begin(), xText.end(), blank))
        return std::nullopt;
    return MinimumLineParts<Char>{static_cast<int>(number), xText};
}
}  // namespace

// SplitMinimumLine reads back only a k that is not negative, as it accepts no sign.
std::string MinimumLine(int k, long double xmin, char separator)
{
    std::string line = std::to_string(k);
    line += kMinimumWords;
    line += FormatReportNumber(xmin, separator);
    return line;
}

std::optional<MinimumLineParts<char>> SplitMinimumLine(std::string_view line)
{
    return Split(line, kMinimumWords);
}

std::optional<MinimumLineParts<char16_t>> SplitMinimumLine(std::u16string_view line)
{
    return Split(line, kMinimumWords16);
}

std::string SearchEndReason(golden_section::End end)
{
    using golden_section::End;
    switch (end) {
    case End::WidthBelowEps:
        return "ширина скобки стала меньше eps";
    case End::Stall:
        return std::to_string(golden_section::kStallPasses) + " проходов подряд без более узкой скобки";
    case End::PassCap:
        return "сделано наибольшее число проходов, " + std::to_string(golden_section::kMaxPasses);
    case End::Repeat:
        return "состояние поиска повторилось: скобка уже не сужается";
    }
    // Reached only by a value without a case above.
    return {};
}

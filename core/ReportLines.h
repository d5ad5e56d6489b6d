#pragma once
// The texts that the program's outputs share, each written here once: the
// list's line of a minimum and its line for no minima, which the scan writes
// and the window reads back; and the short reason a search ended, which the
// batch program's reports and the window's report give. UTF-8; a line is read
// back from UTF-8 or UTF-16.
#include <optional>
#include <string>
#include <string_view>

#include "Metod_zolotogo_sechenia.h"

// Between a minimum's number and the text of its xmin.
inline constexpr std::string_view kMinimumWords = "-й минимум= ";
inline constexpr std::u16string_view kMinimumWords16 = u"-й минимум= ";
// The list's only line when the scan found no minimum.
inline constexpr std::string_view kNoMinimaLine = "На заданном минимумов нет";

// The line of minimum number k: "3-й минимум= 10,8767000", xmin written by
// FormatReportNumber with the separator given.
std::string MinimumLine(int k, long double xmin, char separator);

// A minimum's line read back: its number and the text of its xmin, a view
// into the line.
template <class Char>
struct MinimumLineParts {
    int number = 0;
    std::basic_string_view<Char> xText;
};

// The number (ASCII digits, at most INT_MAX) and the xmin text of a minimum's
// line: the digits, the words, then a text that is not empty and holds no
// blank (' ', '\t' to '\r'). Nothing for any other line. One pass, no
// allocation: the window reads the caret's line on every caret move and every
// line of a list of millions when it copies the minima.
std::optional<MinimumLineParts<char>> SplitMinimumLine(std::string_view line);
std::optional<MinimumLineParts<char16_t>> SplitMinimumLine(std::u16string_view line);

// Why a search ended, in a few words: «ширина скобки стала меньше eps» and
// the like.
std::string SearchEndReason(golden_section::End end);

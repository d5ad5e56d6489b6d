#pragma once
// The files the batch program reads: the variants (an optional name, then the
// texts of a, b, h and eps, fields parted by ';') and the students' answers
// (a variant's name, then the minima the student reported). A byte-order mark,
// CRLF line ends and empty lines are taken in stride. No Qt.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// One row of the variants' file.
struct TVariantRow {
    std::size_t line = 0;  // 1-based, in the file
    std::string name;      // the row's own, or its line number when it has none
    std::string a, b, h, eps;
    // For a row with a wrong number of fields: what is wrong with it.
    std::optional<std::string> malformed;
};

// One row of the answers' file.
struct TAnswerRow {
    std::size_t line = 0;
    std::string name;
    std::vector<std::string> answers;
};

// The file's lines, without a byte-order mark at its start, without the
// carriage return of a CRLF end, and with their 1-based numbers; empty lines
// (blanks count as text) are left out.
std::vector<std::pair<std::size_t, std::string>> ReadLines(std::istream& in);

// A line's fields, parted by ';', each as it stands (no quoting: no text of
// the window holds a ';').
std::vector<std::string> SplitFields(const std::string& line);

// The variants of a file. The first row of four or five fields decides
// whether the file names its variants (five: a name, then a, b, h, eps) or
// not (four: its line number names each); a row of another count is
// malformed. That first row is a header, and left out, when none of its four
// numbers converts with the separator given.
std::vector<TVariantRow> ReadVariants(std::istream& in, char separator);

// The rows of an answers' file: a name and any number of answers (empty
// fields left out, so that a row may end in ';').
std::vector<TAnswerRow> ReadAnswers(std::istream& in);

/*
 * Turns semicolon-separated text into variant rows or answer rows. Both readers take the same
 * path: ReadLines cleans and numbers the lines, SplitFields cuts each one, and the reader places
 * the pieces in a row. Numbers stay as text; a conversion is tried only to recognise a header. A
 * wrong field count becomes a message inside the variant's row, so reading goes on.
 */
#include "VariantFile.h"

#include "Errors.h"
#include "StrToFloat.h"

std::vector<std::pair<std::size_t, std::string>> ReadLines(std::istream& in)
{
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Counted before empty lines are dropped, so the number still matches the line's place in
        // the file.
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        // Must come before the emptiness test: a blank CRLF line arrives as a lone carriage
        // return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.emplace_back(number, line);
    }
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(';', from);
        // Empty fields are kept: "a;;b" gives three, and "a;" gives two, the last one empty.
        fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return fields;
        from = at + 1;
    }
}

namespace {
bool Converts(const std::string& text, char separator)
{
    try {
        StrToFloat(text, separator);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}
}  // namespace

std::vector<TVariantRow> ReadVariants(std::istream& in, char separator)
{
    std::vector<TVariantRow> rows;
    // Fields a row has: 5 when the file names its variants, 4 when not; the
    // first row of four or five fields decides it for the whole file.
    std::size_t width = 0;
    for (const auto& [number, line] : ReadLines(in)) {
        const std::vector<std::string> fields = SplitFields(line);
        TVariantRow row;
        row.line = number;
        row.name = std::to_string(number);
        const bool decides = width == 0 && (fields.size() == 4 || fields.size() == 5);
        // Stays set even if this row proves to be a header, so later rows must match the header's
        // field count.
        if (decides)
            width = fields.size();
        if (width != 0 && fields.size() == width) {
            // Where a stands: 0 without names, 1 after a name.
            const std::size_t at = width - 4;
            if (at == 1 && !fields[0].empty())
                row.name = fields[0];
            row.a = fields[at];
            row.b = fields[at + 1];
            row.h = fields[at + 2];
            row.eps = fields[at + 3];
            // A header: the first row, none of whose numbers converts.
            if (decides && rows.empty() && !Converts(row.a, separator) && !Converts(row.b, separator) &&
                !Converts(row.h, separator) && !Converts(row.eps, separator))
                continue;
        } else {
            // The row is still returned, its four texts empty. While width is 0 no row has settled
            // the layout, so the message offers both.
            row.malformed = "Строка " + std::to_string(number) + ": полей " + std::to_string(fields.size()) +
                            ", а нужно " +
                            (width == 5   ? std::string("5 (имя; a; b; h; eps)")
                             : width == 4 ? std::string("4 (a; b; h; eps)")
                                          : std::string("4 (a; b; h; eps) или 5 (имя; a; b; h; eps)"));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TAnswerRow> ReadAnswers(std::istream& in)
{
    std::vector<TAnswerRow> rows;
    for (const auto& [number, line] : ReadLines(in)) {
        std::vector<std::string> fields = SplitFields(line);
        TAnswerRow row;
        row.line = number;
        // Safe to index, since SplitFields returns at least one field; a line starting with ';'
        // gets an empty name.
        row.name = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (!fields[i].empty())
                row.answers.push_back(fields[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

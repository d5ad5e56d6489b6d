/*
 * Writes a finished TBatchReport as CSV or JSON, working out only distances and cell texts. Both
 * writers walk the variants in order and share the helpers for numbers, verdicts and passes, so
 * the two forms show the same digits and words. In CSV a variant becomes several records told
 * apart by their kind column; in JSON it is one nested object. Answers are looked up by name for
 * each variant, and those with no known variant come after the last one.
 */
#include "BatchOutput.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "ReportLines.h"
#include "ShortestDecimal.h"

namespace {
// Ten headers in the order of the ten cells PassCells gives for a pass. The two must change
// together, or values land under the wrong header.
const char* const kPassHeaders[] = {"проход", "lo", "hi", "x1", "x2", "f1 = f(x1)", "f2 = f(x2)",
                                    "Оставлена часть", "Ширина |hi − lo|", "Ширина ≥ eps"};

// WriteJson puts these words between quotes without escaping them, so they must hold no quote,
// backslash or control character.
std::string StatusName(TVariantStatus status)
{
    switch (status) {
    case TVariantStatus::computed:
        return "computed";
    case TVariantStatus::inputError:
        return "inputError";
    case TVariantStatus::failed:
        return "failed";
    case TVariantStatus::tooLong:
        return "tooLong";
    default:
        return "stopped";
    }
}

// Used by both reports, so the JSON verdicts are Russian words too, unlike the statuses.
std::string VerdictWord(TBracketVerdict verdict)
{
    switch (verdict) {
    case TBracketVerdict::found:
        return "найден";
    case TBracketVerdict::rounding:
        return "из-за округления";
    default:
        return "полюс";
    }
}

std::string Exact(long double x, char separator) { return ShortestDecimal(x, separator); }

// The absolute difference to four significant digits: a gap of 0.000125 gives 1.250e-04, or
// 1,250e-04 with a decimal comma.
std::string Distance(long double x, long double y, char separator)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3Le", std::fabs(x - y));
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// The cells of a pass's row, as the trace's table writes them.
std::vector<std::string> PassCells(const GoldenSectionTrace& trace, std::size_t row, char separator)
{
    // One row past the last state holds the result, so callers run up to and including
    // states.size(): with two states, rows 0 and 1 are passes and row 2 is xmin.
    if (row == trace.states.size())
        return {"xmin", Exact(trace.xmin, separator)};
    const auto& s = trace.states[row];
    const long double width = trace.Width(row);
    // Row 0 has no pass before it that could have kept a part, so it gets a dash and KeptUpper is
    // asked only from row 1 on. A width equal to eps still counts as "да".
    return {std::to_string(s.pass),
            Exact(s.lo, separator),
            Exact(s.hi, separator),
            Exact(s.x1, separator),
            Exact(s.x2, separator),
            Exact(s.f1, separator),
            Exact(s.f2, separator),
            row == 0 ? "—" : trace.KeptUpper(row) ? "[x1; hi]" : "[lo; x2]",
            Exact(width, separator),
            width >= trace.eps ? "да" : "нет"};
}

// Writes records one at a time to a stream it holds by reference, which must outlive it.
class TCsv {
public:
    // The field separator gives way to a decimal comma, so numbers need no quotes: 2,5;3,1 with a
    // comma, 2.5,3.1 with a point.
    TCsv(std::ostream& out, char separator) : out_(out), field_(separator == ',' ? ';' : ',') {}
    void Row(const std::vector<std::string>& cells)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                out_ << field_;
            const std::string& cell = cells[i];
            // Only a cell with the field separator, a quote or a line break needs quoting; others
            // go out as they are.
            if (cell.find_first_of(std::string{field_, '"', '\r', '\n'}) == std::string::npos) {
                out_ << cell;
                continue;
            }
            out_ << '"';
            // A quote inside a quoted cell is doubled, so a"b becomes "a""b".
            for (char c : cell)
                out_ << (c == '"' ? std::string("\"\"") : std::string(1, c));
            out_ << '"';
        }
        out_ << "\r\n";
    }

private:
    std::ostream& out_;
    char field_;
};

// Gives the text as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8
// input stays UTF-8.
std::string Json(const std::string& text)
{
    std::string out = "\"";
    // Unsigned on purpose: where char is signed, the bytes of Cyrillic letters would be negative,
    // fall below 0x20 and be escaped as control characters.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The pointers lead into report.answers and hold as long as the report is unchanged. Where a name
// repeats, its first check is kept.
std::map<std::string, const TAnswerCheck*> AnswersByName(const TBatchReport& report)
{
    std::map<std::string, const TAnswerCheck*> byName;
    for (const TAnswerCheck& check : report.answers)
        byName.emplace(check.name, &check);
    return byName;
}
}  // namespace

// A variant's records keep a fixed order: its lines, each followed by its passes, then the
// outcome, the count of minima, the check and last the answers with the mark.
void WriteCsv(std::ostream& out, const TBatchReport& report)
{
    const char sep = report.separator;
    TCsv csv(out, sep);
    std::vector<std::string> header = {"вариант", "строка файла", "a", "b", "h", "eps", "запись", "№",
                                       "текст", "вердикт", "x*", "|xmin − x*|"};
    if (report.passes)
        header.insert(header.end(), std::begin(kPassHeaders), std::end(kPassHeaders));
    csv.Row(header);
    const auto byName = AnswersByName(report);
    for (const TVariantResult& v : report.variants) {
        const TVariantRow& r = v.row;
        // Every record repeats the variant's name, file line and input texts, so a row still makes
        // sense after sorting or filtering. Arguments left out become empty cells.
        const auto row = [&](const std::string& kind, const std::string& number, const std::string& text,
                             const std::string& verdict = {}, const std::string& xStar = {},
                             const std::string& distance = {}, std::vector<std::string> pass = {}) {
            std::vector<std::string> cells = {r.name, std::to_string(r.line), r.a, r.b, r.h, r.eps,
                                              kind, number, text, verdict, xStar, distance};
            if (report.passes) {
                // Pads to the ten pass columns, so records without a pass and the two-cell xmin
                // row still fill the header's 12 + 10 = 22 columns.
                pass.resize(std::size(kPassHeaders));
                cells.insert(cells.end(), pass.begin(), pass.end());
            }
            csv.Row(cells);
        };
        // Neither status carries lines or a check, so the message is the only record besides the
        // answers'.
        if (v.status == TVariantStatus::inputError || v.status == TVariantStatus::tooLong) {
            row(v.status == TVariantStatus::inputError ? "ошибка" : "пропущен вариант", "", v.message);
        } else {
            int n = 0;
            for (const TVariantLine& line : v.lines) {
                // Only lines with a minimum are counted, which matches the 1-based numbers
                // CheckAnswers gives: a plain line and two minima get an empty cell, 1 and 2.
                const std::string number = line.minimum ? std::to_string(++n) : std::string();
                row("строка", number, line.text, line.verdict ? VerdictWord(*line.verdict) : "",
                    line.xStar ? Exact(*line.xStar, sep) : "",
                    line.xStar && line.minimum ? Distance(line.minimum->xmin, *line.xStar, sep) : "");
                if (line.trace) {
                    for (std::size_t p = 0; p <= line.trace->states.size(); ++p)
                        row("проход", number, "", "", "", "", PassCells(*line.trace, p, sep));
                    row("конец поиска", number, SearchEndReason(line.trace->outcome.end));
                }
            }
            // The lines obtained before a failure or a stop stay in the report, and the message
            // follows them.
            if (v.status == TVariantStatus::failed)
                row("ошибка", "", v.message);
            if (v.status == TVariantStatus::stopped)
                row("остановлен", "", v.message);
            row("минимумов", "", std::to_string(v.minima));
            if (!v.summary.empty())
                row("проверка", "", v.summary);
            for (long double x : v.missed)
                row("пропущен минимум", "", "", "", Exact(x, sep));
        }
        if (report.withAnswers) {
            const auto it = byName.find(r.name);
            // No row of answers bears this name. One record says so, and the rest, which needs a
            // check, is passed over.
            if (it == byName.end()) {
                row("оценка", "", "нет ответа");
                continue;
            }
            const TAnswerCheck& check = *it->second;
            for (const TAnswerMatch& answer : check.answers)
                row("ответ", answer.line ? std::to_string(answer.line) : "", answer.answer,
                    answer.line ? "совпал" : "лишний");
            for (int lacking : check.lacking)
                row("нет в ответе", std::to_string(lacking), "");
            // Mark 0 means there was no list to compare with, so a dash is written and not a
            // grade.
            row("оценка", "", check.mark ? std::to_string(check.mark) : "—");
        }
    }
    // Names that belong to no variant are not reached by the loop above, so their records come at
    // the end.
    if (report.withAnswers)
        for (const TAnswerCheck& check : report.answers)
            if (!check.known)
                csv.Row({check.name, "", "", "", "", "", "ошибка", "", "Такого варианта нет в файле вариантов"});
}

// Separators are written before each element but the first, since JSON forbids a comma after the
// last. Computed long double values go out as strings, because a number with a decimal comma is
// not a JSON number; counts and line numbers are bare.
void WriteJson(std::ostream& out, const TBatchReport& report)
{
    const char sep = report.separator;
    const auto byName = AnswersByName(report);
    out << "{\n  \"variants\": [";
    bool firstVariant = true;
    for (const TVariantResult& v : report.variants) {
        const TVariantRow& r = v.row;
        out << (firstVariant ? "\n" : ",\n") << "    {\"name\": " << Json(r.name) << ", \"line\": " << r.line
            << ", \"a\": " << Json(r.a) << ", \"b\": " << Json(r.b) << ", \"h\": " << Json(r.h)
            << ", \"eps\": " << Json(r.eps) << ",\n     \"status\": \"" << StatusName(v.status) << "\"";
        firstVariant = false;
        if (!v.message.empty())
            out << ", \"message\": " << Json(v.message);
        if (v.status != TVariantStatus::inputError && v.status != TVariantStatus::tooLong) {
            out << ",\n     \"lines\": [";
            int n = 0;
            for (std::size_t i = 0; i < v.lines.size(); ++i) {
                const TVariantLine& line = v.lines[i];
                out << (i ? ",\n" : "\n") << "       {\"text\": " << Json(line.text);
                if (line.minimum)
                    out << ", \"number\": " << ++n << ", \"xmin\": " << Json(Exact(line.minimum->xmin, sep));
                if (line.verdict)
                    out << ", \"verdict\": " << Json(VerdictWord(*line.verdict));
                if (line.xStar && line.minimum)
                    out << ", \"xStar\": " << Json(Exact(*line.xStar, sep))
                        << ", \"distance\": " << Json(Distance(line.minimum->xmin, *line.xStar, sep));
                if (line.trace) {
                    out << ",\n        \"passes\": [";
                    // Each pass is an array of cells in the order of kPassHeaders, without the
                    // names; the last array holds just "xmin" and its value.
                    for (std::size_t p = 0; p <= line.trace->states.size(); ++p) {
                        const std::vector<std::string> cells = PassCells(*line.trace, p, sep);
                        out << (p ? ", [" : "[");
                        for (std::size_t c = 0; c < cells.size(); ++c)
                            out << (c ? ", " : "") << Json(cells[c]);
                        out << "]";
                    }
                    out << "],\n        \"end\": " << Json(SearchEndReason(line.trace->outcome.end));
                }
                out << "}";
            }
            out << "],\n     \"minima\": " << v.minima;
            // A variant stopped before its check has an empty summary and gets no "check" object
            // at all.
            if (!v.summary.empty()) {
                out << ",\n     \"check\": {\"summary\": " << Json(v.summary) << ", \"missedCount\": " << v.missedCount
                    << ", \"missed\": [";
                for (std::size_t i = 0; i < v.missed.size(); ++i)
                    out << (i ? ", " : "") << Json(Exact(v.missed[i], sep));
                out << "]}";
            }
        }
        if (report.withAnswers) {
            const auto it = byName.find(r.name);
            out << ",\n     \"answers\": ";
            // null tells a variant without a row of answers from one whose row is empty, which
            // gives an empty "given" list.
            if (it == byName.end()) {
                out << "null";
            } else {
                const TAnswerCheck& check = *it->second;
                out << "{\"given\": [";
                for (std::size_t i = 0; i < check.answers.size(); ++i)
                    out << (i ? ", " : "") << "{\"answer\": " << Json(check.answers[i].answer)
                        << ", \"line\": " << (check.answers[i].line ? std::to_string(check.answers[i].line) : "null")
                        << "}";
                out << "], \"lacking\": [";
                for (std::size_t i = 0; i < check.lacking.size(); ++i)
                    out << (i ? ", " : "") << check.lacking[i];
                out << "], \"mark\": " << (check.mark ? std::to_string(check.mark) : "null") << "}";
            }
        }
        out << "}";
    }
    out << "\n  ]";
    // The key is present whenever answers were asked for, with an empty list if every name was
    // known.
    if (report.withAnswers) {
        out << ",\n  \"unknownAnswers\": [";
        bool first = true;
        for (const TAnswerCheck& check : report.answers)
            if (!check.known) {
                out << (first ? "" : ", ") << Json(check.name);
                first = false;
            }
        out << "]";
    }
    out << "\n}\n";
}

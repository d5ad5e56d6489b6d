#pragma once
// A minimum's line in the result list, as the scan writes it: its number,
// "-й минимум= " and the text of its xmin. The list stays editable, so a
// line is read anew each time it is asked about.
#include <algorithm>
#include <optional>

#include <QString>
#include <QStringView>

struct TMinimumLine {
    int number = 0;
    QString xText;
};

// The number and xmin text of a minimum's line; nothing for any other line.
// Read in one pass, without a regular expression: the caret's line is read
// on every caret move, however long the list.
inline std::optional<TMinimumLine> ReadMinimumLine(QStringView line)
{
    // The number in ASCII digits, the words, and the text of xmin, which
    // holds no blank.
    static const QString words = QStringLiteral("-й минимум= ");
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    if (digits == 0 || !line.mid(digits).startsWith(words))
        return std::nullopt;
    const QStringView xText = line.mid(digits + words.size());
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    if (xText.isEmpty() || std::any_of(xText.begin(), xText.end(), blank))
        return std::nullopt;
    bool ok = false;
    const int number = line.left(digits).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return TMinimumLine{number, xText.toString()};
}

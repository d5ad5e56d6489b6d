#pragma once
// A minimum's line in the result list, as the scan writes it: its number,
// "-й минимум= " and the text of its xmin. The list stays editable, so a
// line is read anew each time it is asked about.
#include <optional>

#include <QRegularExpression>
#include <QString>

struct TMinimumLine {
    int number = 0;
    QString xText;
};

// The number and xmin text of a minimum's line; nothing for any other line.
inline std::optional<TMinimumLine> ReadMinimumLine(const QString& line)
{
    static const QRegularExpression minimumLine(QStringLiteral("^(\\d+)-й минимум= (\\S+)$"));
    const QRegularExpressionMatch match = minimumLine.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return TMinimumLine{number, match.captured(2)};
}

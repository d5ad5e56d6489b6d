#pragma once
// A minimum's line in the result list, as the scan writes it: its number,
// "-й минимум= " and the text of its xmin. The list stays editable, so a
// line is read anew each time it is asked about. The reading is the core's
// (SplitMinimumLine, ReportLines.h, beside the writing); this adapts it to
// QString. Header only: the rooms that read lines link the core.
#include <optional>

#include <QString>
#include <QStringView>

#include "ReportLines.h"

struct TMinimumLine {
    int number = 0;
    QString xText;
};

// The number and xmin text of a minimum's line; nothing for any other line.
// Read in one pass, without a regular expression: the caret's line is read
// on every caret move, however long the list.
inline std::optional<TMinimumLine> ReadMinimumLine(QStringView line)
{
    const auto parts = SplitMinimumLine(std::u16string_view(line.utf16(), static_cast<std::size_t>(line.size())));
    if (!parts)
        return std::nullopt;
    return TMinimumLine{parts->number, QStringView(parts->xText.data(), static_cast<qsizetype>(parts->xText.size()))
                                           .toString()};
}

/*
 * Measures the texts in the protocol's font at the device's resolution and splits the columns into
 * groups by the widths it finds.
 */
#include "ProtocolTable.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPaintDevice>

QFont ProtocolFont(double points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

TProtocolTableLayout LayOutProtocolTable(const QStringList& headers, const QVector<QStringList>& rows, int pageWidth,
                                         const QPaintDevice* device, double points)
{
    const double pixelsPerPoint = device->logicalDpiX() / 72.0;
    TProtocolTableLayout layout;
    layout.points = points;
    const QFontMetrics headerMetrics(ProtocolFont(points, true), device);
    const QFontMetrics cellMetrics(ProtocolFont(points), device);
    // Half the font's size: 4 points for 8-point text, which is 40 pixels at 720 dpi.
    layout.gap = static_cast<int>(points / 2 * pixelsPerPoint);
    layout.widths.fill(0, headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        int widest = headerMetrics.horizontalAdvance(headers[column]);
        for (const QStringList& row : rows)
            if (row.size() == headers.size())
                widest = std::max(widest, cellMetrics.horizontalAdvance(row.value(column)));
        layout.widths[column] = widest + 2 * layout.gap;
    }
    // Groups filled from the left, each beginning with the first column.
    QVector<int> group{0};
    int used = layout.widths.value(0);
    for (int column = 1; column < headers.size(); ++column) {
        // On a page of 100 with widths 30, 40, 50 and 20, the third column would make 120, so the
        // groups are {0, 1} and {0, 2, 3}, the second exactly 100 wide. A group is closed only
        // once it holds a column besides the first, so that a column too wide for the page still
        // gets its place.
        if (used + layout.widths[column] > pageWidth && group.size() > 1) {
            layout.groups.push_back(group);
            group = {0};
            used = layout.widths[0];
        }
        group.push_back(column);
        used += layout.widths[column];
    }
    layout.groups.push_back(group);
    return layout;
}

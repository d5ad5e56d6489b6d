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
                                         const QPaintDevice* device, double startPoints)
{
    const double pixelsPerPoint = device->logicalDpiX() / 72.0;
    TProtocolTableLayout layout;
    layout.points = startPoints;
    // Text widths do not shrink quite in proportion to the font (hinting,
    // rounding to whole pixels): a few rounds, each aiming a little below.
    for (int round = 0; round < 8; ++round) {
        const QFontMetrics headerMetrics(ProtocolFont(layout.points, true), device);
        const QFontMetrics cellMetrics(ProtocolFont(layout.points), device);
        layout.gap = static_cast<int>(layout.points / 2 * pixelsPerPoint);
        layout.widths.fill(0, headers.size());
        int total = 0;
        for (int column = 0; column < headers.size(); ++column) {
            int widest = headerMetrics.horizontalAdvance(headers[column]);
            for (const QStringList& row : rows)
                widest = std::max(widest, cellMetrics.horizontalAdvance(row.value(column)));
            layout.widths[column] = widest + 2 * layout.gap;
            total += layout.widths[column];
        }
        if (total <= pageWidth)
            break;
        layout.points *= 0.98 * pageWidth / total;
    }
    return layout;
}

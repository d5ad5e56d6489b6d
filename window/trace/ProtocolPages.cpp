/*
 * Lays text, pictures and tables down a page from y_, the next free line in device pixels. A block
 * knows its height, lets need() start a new page if it would pass the foot, draws at y_ and moves
 * y_ below itself. Titles, headings and body text go through paragraph(); tables take their
 * columns from LayOutProtocolTable() and check the room row by row. The device and the painter are
 * held by reference and must outlive the object.
 */
#include "ProtocolPages.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "ProtocolTable.h"

namespace {
const QColor kShade(255, 215, 200);
}  // namespace

TProtocolPages::TProtocolPages(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter)
{
    const QRect page = painter.viewport();
    width_ = page.width();
    height_ = page.height();
    // Device pixels to a point of 1/72 inch: at 720 dpi it is 10, and the 6-point gap below a
    // paragraph is 60 pixels.
    pt_ = device.logicalDpiY() / 72.0;
}

void TProtocolPages::newPage()
{
    device_.newPage();
    y_ = 0;
}

void TProtocolPages::need(int height)
{
    // At the top of a page nothing breaks, so a block taller than the page leaves no empty page
    // before it. On a page 1000 high, 60 more at 950 goes over; 50 fills it exactly and stays.
    if (y_ > 0 && y_ + height > height_)
        newPage();
}

void TProtocolPages::paragraph(const QString& text, const QFont& font)
{
    painter_.setFont(font);
    // Measured in the font just set, with the width and flags of the drawing below, so that the
    // height asked for is the height drawn.
    const QRect bounds = painter_.boundingRect(QRect(0, 0, width_, height_), Qt::TextWordWrap, text);
    need(bounds.height());
    painter_.drawText(QRect(0, y_, width_, bounds.height()), Qt::TextWordWrap, text);
    y_ += bounds.height() + static_cast<int>(6 * pt_);
}

void TProtocolPages::title(const QString& text)
{
    paragraph(text, ProtocolFont(kTitlePoints, true));
}

void TProtocolPages::heading(const QString& text)
{
    // A heading is not left alone at a page's foot.
    need(static_cast<int>(60 * pt_));
    paragraph(text, ProtocolFont(kHeadingPoints, true));
}

void TProtocolPages::body(const QString& text)
{
    paragraph(text, ProtocolFont(kBodyPoints));
}

void TProtocolPages::picture(int height, const std::function<void(const QRect&)>& draw)
{
    need(height);
    draw(QRect(0, y_, width_, height));
    y_ += height + static_cast<int>(8 * pt_);
}

void TProtocolPages::table(const QStringList& headers, const QVector<QStringList>& rows, const QSet<int>& emphasised,
                           const QSet<int>& shaded)
{
    const TProtocolTableLayout layout = LayOutProtocolTable(headers, rows, width_, &device_);
    const QFont cellFont = ProtocolFont(layout.points);
    const QFont boldFont = ProtocolFont(layout.points, true);
    const int rowHeight = static_cast<int>(QFontMetrics(cellFont, &device_).height() * 1.25);
    const auto drawRow = [&](const QStringList& texts, const QVector<int>& columns, const QFont& font, bool shade) {
        painter_.setFont(font);
        if (shade)
            painter_.fillRect(QRect(0, y_, width_, rowHeight), kShade);
        int x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            if (column >= texts.size())
                break;
            // The last text of a short row takes the rest of the line.
            const bool rest = column + 1 == texts.size() && texts.size() < headers.size();
            // Of 8 columns, a row of 2 texts gives the first its own width and the second
            // everything from x to the right edge.
            const int w = rest ? width_ - x : layout.widths[column];
            painter_.drawText(QRect(x, y_, w - layout.gap, rowHeight),
                              (rest ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texts[column]);
            x += w;
        }
        y_ += rowHeight;
    };
    for (int g = 0; g < layout.groups.size(); ++g) {
        const QVector<int>& columns = layout.groups[g];
        if (layout.groups.size() > 1) {
            QStringList names;
            for (int column : columns)
                names << headers[column];
            need(4 * rowHeight);
            paragraph(QStringLiteral("Столбцы %1 из %2: %3").arg(g + 1).arg(layout.groups.size())
                          .arg(names.join(QStringLiteral(", "))),
                      ProtocolFont(kBodyPoints, true));
        }
        const auto header = [&] {
            drawRow(headers, columns, boldFont, false);
            painter_.drawLine(0, y_, width_, y_);
        };
        // Room for the header and two rows, so that the header does not stand alone.
        need(3 * rowHeight);
        header();
        for (int row = 0; row < rows.size(); ++row) {
            // A short row (a result across the line) stands in the first group.
            if (g > 0 && rows[row].size() < headers.size())
                continue;
            // Checked here and not by need(), since after a break the header must be drawn again
            // before the row.
            if (y_ + rowHeight > height_) {
                newPage();
                header();
            }
            drawRow(rows[row], columns, emphasised.contains(row) ? boldFont : cellFont, shaded.contains(row));
        }
        y_ += static_cast<int>(8 * pt_);
    }
}

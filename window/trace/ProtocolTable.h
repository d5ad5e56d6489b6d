#pragma once
// The pass table as the protocol prints it on paper: every number whole,
// each column as wide as its widest text; where the columns together are
// wider than the page, the font is made smaller until they fit, since a
// number cut off at its left would read as another number.
#include <QFont>
#include <QStringList>
#include <QVector>

class QPaintDevice;

struct TProtocolTableLayout {
    double points = 0;     // the size of the table's font
    QVector<int> widths;   // each column's width on the device, its gap included
    int gap = 0;           // the space right of each column's text
};

// The protocol's font, DejaVu Sans, at a size in points.
QFont ProtocolFont(double points, bool bold = false);

// Lays out the header and the rows (each with as many texts as the header)
// for a page `pageWidth` device pixels wide on `device`, starting at
// `startPoints`.
TProtocolTableLayout LayOutProtocolTable(const QStringList& headers, const QVector<QStringList>& rows, int pageWidth,
                                         const QPaintDevice* device, double startPoints = 7);

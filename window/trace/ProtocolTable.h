#pragma once
// The pass table as the protocol prints it on paper: every number whole,
// each column as wide as its widest text, at a size that reads (8 pt). Where
// the columns together are wider than the page they go into groups, each
// printed whole under the other with the first column (the pass) repeated,
// rather than a smaller font: a number cut off at its left would read as
// another number, and one in 5 pt is not read at all.
#include <QFont>
#include <QStringList>
#include <QVector>

class QPaintDevice;

// The smallest size of a table's text in the program's documents.
inline constexpr double kTablePoints = 8;

struct TProtocolTableLayout {
    double points = 0;     // the size of the table's font
    QVector<int> widths;   // each column's width on the device, its gap included
    int gap = 0;           // the space right of each column's text
    // The columns of each group, left to right; the first column in each.
    QVector<QVector<int>> groups;
};

// The protocol's font, DejaVu Sans, at a size in points.
QFont ProtocolFont(double points, bool bold = false);

// Lays out the header and the rows (each with as many texts as the header;
// shorter rows are not measured) for a page `pageWidth` device pixels wide
// on `device`, at `points`.
TProtocolTableLayout LayOutProtocolTable(const QStringList& headers, const QVector<QStringList>& rows, int pageWidth,
                                         const QPaintDevice* device, double points = kTablePoints);

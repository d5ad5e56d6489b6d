#pragma once
// Pages of a document in the program's fonts, written top to bottom: text
// wrapped to the page, pictures, and tables that break over pages with their
// header on each and go into column groups where they are too wide. The
// trace's protocol and the run's report are written with it, to a PDF or to
// a printer.
#include <functional>

#include <QFont>
#include <QSet>
#include <QStringList>
#include <QVector>

class QPagedPaintDevice;
class QPainter;
class QPixmap;

// The sizes of the documents' text, in points: no body text below 9 and no
// table below 8 (ProtocolTable.h).
inline constexpr double kBodyPoints = 9;
inline constexpr double kHeadingPoints = 12;
inline constexpr double kTitlePoints = 16;

class TProtocolPages {
public:
    // Writes on `painter`, already begun on `device`.
    TProtocolPages(QPagedPaintDevice& device, QPainter& painter);

    int width() const { return width_; }
    int height() const { return height_; }
    double pixelsPerPoint() const { return pt_; }
    QPainter* painter() const { return &painter_; }

    void newPage();
    // Room for `height` device pixels below, else a new page.
    void need(int height);
    // A paragraph, wrapped to the page, and a gap below it.
    void paragraph(const QString& text, const QFont& font);
    void title(const QString& text);
    void heading(const QString& text);
    void body(const QString& text);
    // A picture `height` pixels high across the page, drawn by `draw` into
    // the rectangle it is given.
    void picture(int height, const std::function<void(const QRect&)>& draw);
    // A table: the header on each page and each column group; the rows in
    // `emphasised` in bold, those in `shaded` on a light background (their
    // texts carry their own mark too). A row shorter than the header has its
    // last text run on over the rest of the line.
    void table(const QStringList& headers, const QVector<QStringList>& rows, const QSet<int>& emphasised = {},
               const QSet<int>& shaded = {});

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    int width_ = 0, height_ = 0;
    double pt_ = 1;
    int y_ = 0;
};

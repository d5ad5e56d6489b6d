#pragma once
// The reported minima on the chart, built to stay quick with hundreds of
// thousands of them: all dots are one scatter graph (no line, out of the
// legend) on the marks' layer; beside it one layerable draws the numbers,
// only for the marks in view and only while they fit, and the highlighted
// mark on top. The marks are kept sorted by x, which is also the order of
// their numbers when a scan reports them, so that the mark under the mouse,
// in view, or of a number is found by bisection, never by a walk over all.
#include <QColor>
#include <QString>
#include <QVector>

#include <qcustomplot.h>

// One reported minimum on the chart. Its texts are written when asked for,
// from the values the run found: a run of millions of marks then spends
// neither the time nor the memory on texts that are rarely read.
struct TMinimumMark {
    int number = 0;              // as in its report line
    char separator = ',';        // the decimal separator of the run's lines
    bool hollow = false;         // drawn without its fill: not a minimum of f
    double x = 0, y = 0;         // xmin and f(xmin), rounded to doubles
    long double xmin = 0, fx = 0;

    // xmin and f(xmin) as the report writes numbers.
    QString xText() const;
    QString yText() const;
};

// The minima's colour: apart from the red line, and readable on white; the
// highlighted mark's.
inline const QColor kMarkColour(0, 90, 200);
inline const QColor kHighlightColour(255, 170, 0);
// The numbers are drawn while no more marks than this are in view: more
// would cover each other and the line.
inline constexpr int kMaxLabelledMarks = 40;
// How near the mouse must come to a mark for its tooltip, in pixels.
inline constexpr double kMarkReach = 8;

class TMinimumMarks : public QCPLayerable {
    Q_OBJECT
public:
    // On `layer` of `plot`, against the plot's first x and y axes.
    TMinimumMarks(QCustomPlot* plot, QCPLayer* layer);

    // Adds a mark at its place by x (after marks of the same x): at the end,
    // in constant time, for a scan's minima, which come in increasing x.
    void add(TMinimumMark mark);
    // Makes room for this many marks in all.
    void reserve(qsizetype count) { marks_.reserve(count); }
    // Draws the mark of this number hollow, or filled again. False when
    // nothing changed.
    bool setHollow(int number, bool hollow);
    // Removes every mark, and the highlight, at once.
    void clear();

    const QVector<TMinimumMark>& marks() const { return marks_; }
    // The mark of this number, nullptr for none.
    const TMinimumMark* find(int number) const;

    int highlighted() const { return highlighted_; }
    // Highlights the mark of this number; 0 or a number without a mark
    // highlights none. False when nothing changed.
    bool highlight(int number);

    // The number of the mark nearest to a pixel of the plot within
    // kMarkReach and inside the axis rect, 0 for none.
    int at(const QPointF& pixel) const;
    // The numbers drawn in the current view, in increasing x: the marks in
    // view while there are at most kMaxLabelledMarks of them, else only the
    // highlighted one where it is in view. A number that would cover one
    // drawn before it, or stand out of the plot, is left out; the
    // highlighted one is always drawn.
    QVector<int> labelled() const;

    // The dots, the numbers and the highlight at the window's scale.
    void setScale(double scale);

    // The least and greatest x and y of the marks; false when there is none.
    bool bounds(QCPRange& keys, QCPRange& values) const;

    // The graphs that draw the dots, filled and hollow.
    QCPGraph* dots() const { return dots_; }
    QCPGraph* hollowDots() const { return hollowDots_; }

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    // The marks whose x lies within [lower, upper]: [begin, end) of marks_.
    std::pair<qsizetype, qsizetype> keyRange(double lower, double upper) const;
    bool inView(const TMinimumMark& mark) const;
    QPointF pixel(const TMinimumMark& mark) const;
    void drawLabel(QCPPainter* painter, const TMinimumMark& mark, bool highlighted) const;
    // Where the number of a mark stands, padding included.
    QRectF labelRect(const TMinimumMark& mark) const;

    QCPGraph* dots_ = nullptr;
    QCPGraph* hollowDots_ = nullptr;
    QVector<TMinimumMark> marks_;
    // Numbers grow with x, as when a scan reports the marks: find() bisects.
    bool numbersAscending_ = true;
    int highlighted_ = 0;
    QFont labelFont_;
    double scale_ = 1.0;
};

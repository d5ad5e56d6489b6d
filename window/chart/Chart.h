#pragma once
// The chart of f: a title above the plot, a legend below it, one red line.
// Zoom by dragging a rectangle with the left button or by the wheel, pan by
// dragging with the right button, double click for the full view; a right
// click without a drag opens the chart's menu.
//
// Beside the line the chart marks the reported minima (apart from the
// series and out of the legend), shows x and f(x) of the line under the
// mouse, and hands its picture and the minima on (file, clipboard).
#include <optional>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QVector>

#include <qcustomplot.h>

#include "MinimumMarks.h"
#include "ValueView.h"

class QMenu;
class TResultList;

// The share of the points' span left free on each side of the view, so that
// neither the line nor a mark lies on the plot's frame.
inline constexpr double kChartMargin = 0.04;

// After a zoom out of an axis whose range was `before`: where the view was
// a few doubles wide its scaled ends rounded back onto the old ones, and the
// view could not widen again; each end then moves one double outward.
void WidenIfZoomOutStuck(QCPAxis& axis, const QCPRange& before);

class TChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);

    // The line series of the chart.
    QCPGraph* series() const { return series_; }
    QCPTextElement* titleElement() const { return title_; }

    // Empties the series; the marks go with it.
    void clearSeries();
    // Whether the run that the chart shows was cancelled before its end
    // (until the series is emptied for the next).
    void setRunStopped(bool stopped) { runStopped_ = stopped; }
    bool runStopped() const { return runStopped_; }
    // The interval of the run: the x axis shows it while the series is empty.
    void setInterval(long double a, long double b);
    // Marks minimum `number` at (xmin, f(xmin)); a minimum whose f faults
    // gets no mark. The chart is redrawn a few times a second at most while
    // marks come in; showAll() draws the last of them.
    void addMinimum(int number, long double xmin);
    // Makes room for this many marks at once: a run of millions then never
    // stops to move the marks it has to a larger block.
    void reserveMinima(qsizetype count) { marks_->reserve(count); }
    // The marks, in increasing x (for a scan's minima, by number).
    const QVector<TMinimumMark>& minima() const { return marks_->marks(); }
    // The drawing of the marks.
    const TMinimumMarks& minimumMarks() const { return *marks_; }

    // The mark drawn highlighted: its number, 0 for none.
    int highlightedMinimum() const { return marks_->highlighted(); }
    void highlightMinimum(int number);
    // Draws the mark of minimum `number` hollow (or filled again).
    void setMinimumHollow(int number, bool hollow);

    // Links the result list, whose lines the menu's «Копировать минимумы»
    // copies.
    void linkList(const TResultList* list) { list_ = list; }
    // The list's lines, each minimum's followed by a tab and f(xmin).
    QString minimaText() const;

    // The summary of the check of the run's minima, whole, for the chart's
    // description; empty while there is none.
    void setCheckSummary(const QString& text) { checkSummary_ = text; }
    const QString& checkSummary() const { return checkSummary_; }

    // The mark's tooltip text at a point of the widget; empty when no mark
    // is near it.
    QString minimumToolTipAt(const QPoint& pos) const;
    // The number of the mark at a point of the widget, 0 for none.
    int minimumAt(const QPoint& pos) const { return marks_->at(pos); }
    // The tooltip text of minimum `number`; empty when it has no mark.
    QString minimumToolTip(int number) const;
    // What the readout of the line under the mouse shows; empty when hidden.
    QString readoutText() const;
    // Shows text in the readout, without the circle on the line, until the
    // mouse moves over the plot or hideReadout.
    void showReadout(const QString& text);
    void hideReadout();

    // The chart's menu, open or not, and its entry that copies the minima.
    QMenu* contextMenu() const { return menu_; }
    QAction* copyMinimaAction() const { return copyMinimaAction_; }
    // Enables «Копировать минимумы» while the list holds any text.
    void enableCopyMinima();
    // Opens the menu at a point of the widget, for the mark there.
    void openMenu(const QPoint& pos);
    // Opens the menu as the keyboard does: at the highlighted mark and for
    // it (where marks lie closer than a pixel, the one under the point need
    // not be it), or in the middle of the plot; its first entry selected, so
    // that a screen reader says it at once.
    void openMenuAtHighlight();
    // Where minimum `number` stands in the widget; nothing when it has no
    // mark or lies outside the plot.
    std::optional<QPoint> markPosition(int number) const;
    // Writes the chart's picture at its size: PDF for a name ending in .pdf,
    // PNG for one ending in .png; any other name in the format chosen in
    // the file dialog (`pdf`), PNG by default. False when the file could
    // not be written.
    bool saveImage(const QString& fileName, bool pdf = false);
    // The line under the plot in a saved picture only (the function and the
    // run's inputs), empty for none.
    void setImageCaption(const QString& caption) { imageCaption_ = caption; }
    QString imageCaption() const { return imageCaption_; }

    // Scales the axes to the points and the marks, with a margin, and
    // redraws when the window next handles its events.
    void showAll();
    // The view after a run: showAll's, except that beside the pole, where a
    // few values would flatten f into a line, the y axis shows the middle
    // values and a note in the plot says so.
    void showRun();
    // The note of a y axis limited by showRun; empty when there is none.
    QString valueNoteText() const;

    // The chart's fonts, marks and lines at the window's scale (1 is the
    // layout's own).
    void setViewScale(double scale);
    double viewScale() const { return viewScale_; }
    // The offset that an axis's tick labels count from, as written at the
    // axis; empty when its labels stand alone.
    QString tickOffset(const QCPAxis* axis) const;

    // Entries that the window adds to the end of the chart's menu.
    void addMenuActions(const QList<QAction*>& actions);

signals:
    // The chart was scaled: what it draws beside it follows.
    void viewScaleChanged(double scale);
    // A click on a mark, or its entry in the chart's menu: the search trace
    // of that minimum is asked for.
    void traceRequested(int number);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void createMenu();
    // The tick labels that tell the ticks apart, on both axes.
    void createTickers();
    // The axes' ranges over these keys and values, with the margin and room
    // for the marks and their numbers.
    void setView(const QCPRange& keys, const QCPRange& values, bool haveKeys, bool haveValues);
    void createValueNote();
    void scaleValueNote();
    // Opens the menu at pos with minimum `number`'s trace first (0: none).
    void popupMenu(const QPoint& pos, int number);
    void saveImageAs();
    // The chart as a PDF page of its size, written to device.
    bool writePdf(QIODevice& device);
    // A picture of the plot with the caption's line below it.
    QPixmap captioned(const QPixmap& plot) const;
    void copyImage();
    void copyMinima();
    void updateReadout(const QPoint& pos);

    QCPGraph* series_ = nullptr;
    QCPTextElement* title_ = nullptr;
    TMinimumMarks* marks_ = nullptr;
    QCPLayer* marksLayer_ = nullptr;
    QElapsedTimer sinceMarksDrawn_;
    qint64 marksRedrawGap_ = 0;
    // The readout is redrawn alone on every mouse move.
    QCPLayer* overlay_ = nullptr;
    QCPItemTracer* tracer_ = nullptr;
    QCPItemText* readout_ = nullptr;

    const TResultList* list_ = nullptr;
    QString checkSummary_;
    bool haveInterval_ = false;
    bool runStopped_ = false;
    QCPRange interval_;

    QMenu* menu_ = nullptr;
    QAction* copyMinimaAction_ = nullptr;
    QAction* traceAction_ = nullptr;
    QAction* traceSeparator_ = nullptr;
    int menuMinimum_ = 0;
    // The mark under a left press, which a release on it without a drag
    // turns into a click.
    int pressedMinimum_ = 0;
    QPoint pressPos_;
    QString saveFolder_;
    QString imageCaption_;

    double viewScale_ = 1.0;
    QCPItemText* valueNote_ = nullptr;
    QCPRange notedValues_;
    // The middle values that showRun found for the series' points, kept for
    // the run's end, which shows the same points again: a selection over a
    // million values would keep the window from its events once more.
    const QCPGraphDataContainer* viewedPoints_ = nullptr;
    int viewedCount_ = 0;
    std::optional<TValueView> pointsView_;

    bool panning_ = false;
    bool panMoved_ = false;
    QPoint panOrigin_;
    QPoint panStart_;
    QCPRange panX_, panY_;
};

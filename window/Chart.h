#pragma once
// The chart of f: a title above the plot, a legend below it, one red line.
// Zoom by dragging a rectangle with the left button or by the wheel, pan by
// dragging with the right button, double click for the full view.
#include <qcustomplot.h>

class TChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);

    // The line series of the chart.
    QCPGraph* series() const { return series_; }
    QCPTextElement* titleElement() const { return title_; }

    // Scales the axes to the points and redraws when the window next
    // handles its events.
    void showAll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QCPGraph* series_ = nullptr;
    QCPTextElement* title_ = nullptr;
    bool panning_ = false;
    QPoint panStart_;
    QCPRange panX_, panY_;
};

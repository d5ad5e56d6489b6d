#include "Chart.h"

TChart::TChart(QWidget* parent) : QCustomPlot(parent)
{
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QStringLiteral("TChart"));
    plotLayout()->addElement(0, 0, title_);

    // The legend in a row of its own below the plot.
    legend->setVisible(true);
    QFont legendFont(QStringLiteral("Arial"));
    legendFont.setPixelSize(19);
    legend->setFont(legendFont);
    legend->setTextColor(Qt::black);
    axisRect()->insetLayout()->take(legend);
    legend->setMargins(QMargins(6, 2, 6, 2));
    // Centred in its row: empty cells left and right take the spare width.
    auto* legendRow = new QCPLayoutGrid;
    plotLayout()->addElement(2, 0, legendRow);
    plotLayout()->setRowStretchFactor(2, 0.001);
    legendRow->addElement(0, 0, new QCPLayoutElement(this));
    legendRow->addElement(0, 1, legend);
    legendRow->addElement(0, 2, new QCPLayoutElement(this));
    legendRow->setColumnStretchFactors({1, 0.001, 1});
    legendRow->setMargins(QMargins(0, 0, 0, 4));

    series_ = addGraph();
    series_->setLineStyle(QCPGraph::lsLine);
    series_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    series_->setPen(QPen(Qt::red));
    series_->setName(QStringLiteral("Функция f(x)"));

    // The chart stands on the window's colour and the plot area is not
    // filled.
    setBackground(palette().brush(QPalette::Window));
    axisRect()->setBackground(Qt::NoBrush);
    legend->setMaximumSize(legend->minimumOuterSizeHint());

    setInteractions(QCP::iRangeZoom);
    setSelectionRectMode(QCP::srmZoom);
    setFocusPolicy(Qt::NoFocus);
}

void TChart::showAll()
{
    rescaleAxes();
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        panning_ = true;
        panStart_ = event->pos();
        panX_ = xAxis->range();
        panY_ = yAxis->range();
        event->accept();
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void TChart::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        const double dx = xAxis->pixelToCoord(panStart_.x()) - xAxis->pixelToCoord(event->pos().x());
        const double dy = yAxis->pixelToCoord(panStart_.y()) - yAxis->pixelToCoord(event->pos().y());
        xAxis->setRange(panX_.lower + dx, panX_.upper + dx);
        yAxis->setRange(panY_.lower + dy, panY_.upper + dy);
        // The offsets were measured on the moved axes; measure anew.
        panStart_ = event->pos();
        panX_ = xAxis->range();
        panY_ = yAxis->range();
        replot(QCustomPlot::rpQueuedReplot);
        event->accept();
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void TChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (panning_ && event->button() == Qt::RightButton) {
        panning_ = false;
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void TChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        showAll();
        event->accept();
        return;
    }
    QCustomPlot::mouseDoubleClickEvent(event);
}

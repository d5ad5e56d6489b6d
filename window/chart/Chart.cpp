#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QWheelEvent>

#include "DecimalSeparator.h"
#include "Disposal.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "ResultList.h"
#include "Objective.h"
#include "ReportNumber.h"

namespace {

const QString kGestures = QStringLiteral(
    "Выделите область левой кнопкой мыши — увеличить её; колесо мыши — масштаб\n"
    "Перетаскивание правой кнопкой — сдвинуть график; щелчок правой кнопкой — меню\n"
    "Двойной щелчок — весь график");

// While marks come in, the chart is redrawn at most this often.
constexpr qint64 kMarksRedrawMilliseconds = 250;
// ... and no sooner than this many times the last drawing's time after it.
constexpr qint64 kMarksRedrawCostFactor = 20;

QString ReportText(long double value)
{
    const TCoreFloatingPoint setting;
    return QString::fromStdString(FormatReportNumber(value, DecimalSeparator()));
}

}  // namespace

void WidenIfZoomOutStuck(QCPAxis& axis, const QCPRange& before)
{
    if (axis.range() != before)
        return;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    axis.setRange(std::nextafter(before.lower, -kInfinity), std::nextafter(before.upper, kInfinity));
}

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

    // The marks above the line; the readout above all, on the top layer,
    // which has a buffer of its own, so that following the mouse redraws it
    // alone.
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("main")), limAbove);
    marksLayer_ = layer(QStringLiteral("marks"));
    // The marks have a buffer of their own too: while a run adds marks, they
    // are redrawn without the line, which may have a million points.
    marksLayer_->setMode(QCPLayer::lmBuffered);
    marks_ = new TMinimumMarks(this, marksLayer_);
    overlay_ = layer(QStringLiteral("overlay"));
    overlay_->setMode(QCPLayer::lmBuffered);

    tracer_ = new QCPItemTracer(this);
    tracer_->setLayer(overlay_);
    tracer_->setStyle(QCPItemTracer::tsCircle);
    tracer_->setSize(9);
    tracer_->setPen(QPen(Qt::black, 1.5));
    tracer_->setBrush(Qt::NoBrush);
    tracer_->setClipToAxisRect(true);
    readout_ = new QCPItemText(this);
    readout_->setLayer(overlay_);
    readout_->position->setType(QCPItemPosition::ptAxisRectRatio);
    readout_->position->setCoords(1, 0);
    readout_->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    readout_->setPadding(QMargins(6, 3, 6, 3));
    readout_->setPen(QPen(Qt::gray));
    readout_->setBrush(QColor(255, 255, 255, 230));
    readout_->setClipToAxisRect(false);
    hideReadout();

    setInteractions(QCP::iRangeZoom);
    setSelectionRectMode(QCP::srmZoom);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setToolTip(kGestures);
    createMenu();
    createTickers();
}

// ---- The series and its interval -------------------------------------------------

void TChart::clearSeries()
{
    // Up to a million points: freed away from the window's thread.
    QSharedPointer<QCPGraphDataContainer> points = series_->data();
    series_->setData(QSharedPointer<QCPGraphDataContainer>::create());
    viewedPoints_ = nullptr;
    DisposeAway(std::move(points));
    marks_->clear();
    runStopped_ = false;
    hideReadout();
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::setInterval(long double a, long double b)
{
    const TCoreFloatingPoint setting;
    const double lower = static_cast<double>(a);
    const double upper = static_cast<double>(b);
    haveInterval_ = std::isfinite(lower) && std::isfinite(upper) && lower < upper;
    if (haveInterval_)
        interval_ = QCPRange(lower, upper);
}

void TChart::showAll()
{
    bool haveKeys = false, haveValues = false;
    QCPRange keys = series_->getKeyRange(haveKeys);
    QCPRange values = series_->getValueRange(haveValues);
    if (QCPRange markKeys, markValues; marks_->bounds(markKeys, markValues)) {
        keys = haveKeys ? QCPRange(std::min(keys.lower, markKeys.lower), std::max(keys.upper, markKeys.upper))
                        : markKeys;
        values = haveValues ? QCPRange(std::min(values.lower, markValues.lower),
                                       std::max(values.upper, markValues.upper))
                            : markValues;
        haveKeys = haveValues = true;
    }
    if (!haveKeys && haveInterval_) {
        keys = interval_;
        haveKeys = true;
    }
    setView(keys, values, haveKeys, haveValues);
    replot(QCustomPlot::rpQueuedReplot);
}

// ---- The minima ----------------------------------------------------------------

void TChart::addMinimum(int number, long double xmin)
{
    TMinimumMark mark;
    mark.number = number;
    mark.separator = DecimalSeparator();
    {
        // The flags that f raises here stay here: the caller's come back.
        const TCoreFloatingPoint setting;
        try {
            const long double value = f(xmin);
            mark.x = Checked(static_cast<double>(xmin));
            mark.y = Checked(static_cast<double>(value));
            mark.xmin = xmin;
            mark.fx = value;
        } catch (const EMathError&) {
            // No point to mark; the scan goes on as it would without the mark.
            return;
        }
    }

    marks_->add(std::move(mark));
    // While marks come in (a run), their layer is drawn a few times a second
    // at most, whatever their number; and where one drawing takes long, more
    // seldom, so that drawing takes a small share of the run.
    if (sinceMarksDrawn_.isValid() && sinceMarksDrawn_.elapsed() < marksRedrawGap_)
        return;
    sinceMarksDrawn_.start();
    if (mPaintBuffers.isEmpty() || hasInvalidatedPaintBuffers()) {
        // Never drawn yet, or its buffers are to be made anew: all of it.
        replot(QCustomPlot::rpQueuedReplot);
        marksRedrawGap_ = kMarksRedrawMilliseconds;
        return;
    }
    marksLayer_->replot();
    marksRedrawGap_ = std::max(kMarksRedrawMilliseconds, kMarksRedrawCostFactor * sinceMarksDrawn_.elapsed());
}

void TChart::highlightMinimum(int number)
{
    if (marks_->highlight(number))
        replot(QCustomPlot::rpQueuedReplot);
}

void TChart::setMinimumHollow(int number, bool hollow)
{
    if (marks_->setHollow(number, hollow))
        replot(QCustomPlot::rpQueuedReplot);
}

QString TChart::minimaText() const
{
    return list_ != nullptr ? list_->minimaText() : QString();
}

// ---- Under the mouse --------------------------------------------------------------

QString TChart::minimumToolTipAt(const QPoint& pos) const
{
    const TMinimumMark* nearest = marks_->find(minimumAt(pos));
    if (nearest == nullptr)
        return {};
    return minimumToolTip(nearest->number);
}

QString TChart::minimumToolTip(int number) const
{
    const TMinimumMark* mark = marks_->find(number);
    if (mark == nullptr)
        return {};
    return QStringLiteral("Минимум %1\nx = %2\nf(x) = %3").arg(number).arg(mark->xText(), mark->yText());
}

QString TChart::readoutText() const
{
    return readout_->visible() ? readout_->text() : QString();
}

void TChart::updateReadout(const QPoint& pos)
{
    const auto data = series_->data();
    if (data->isEmpty() || !axisRect()->rect().contains(pos)) {
        hideReadout();
        return;
    }
    const double x = xAxis->pixelToCoord(pos.x());
    // The first point at or right of x, found by bisection in the sorted keys.
    const auto right = data->findBegin(x, false);
    double y;
    if (right == data->constEnd() || (right == data->constBegin() && right->key != x)) {
        hideReadout();  // beside the line, not over it
        return;
    }
    if (right->key == x || right == data->constBegin()) {
        y = right->value;
    } else {
        // Along the straight piece between the two points, as drawn.
        const auto left = right - 1;
        const double share = (x - left->key) / (right->key - left->key);
        y = left->value + share * (right->value - left->value);
    }
    tracer_->position->setCoords(x, y);
    readout_->setText(QStringLiteral("x = %1   f(x) = %2").arg(ReportText(x), ReportText(y)));
    tracer_->setVisible(true);
    readout_->setVisible(true);
    overlay_->replot();
}

void TChart::showReadout(const QString& text)
{
    tracer_->setVisible(false);
    readout_->setText(text);
    readout_->setVisible(true);
    overlay_->replot();
}

void TChart::hideReadout()
{
    if (!readout_->visible() && !tracer_->visible())
        return;
    tracer_->setVisible(false);
    readout_->setVisible(false);
    overlay_->replot();
}

bool TChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString mark = minimumToolTipAt(help->pos());
        QToolTip::showText(help->globalPos(), mark.isEmpty() ? kGestures : mark, this);
        return true;
    }
    return QCustomPlot::event(event);
}

void TChart::leaveEvent(QEvent* event)
{
    hideReadout();
    QCustomPlot::leaveEvent(event);
}

void TChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        panning_ = true;
        panMoved_ = false;
        panOrigin_ = event->pos();
        panStart_ = event->pos();
        panX_ = xAxis->range();
        panY_ = yAxis->range();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressedMinimum_ = minimumAt(event->pos());
        pressPos_ = event->pos();
    }
    QCustomPlot::mousePressEvent(event);
}

void TChart::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        if ((event->pos() - panOrigin_).manhattanLength() >= QApplication::startDragDistance())
            panMoved_ = true;
        const double dx = xAxis->pixelToCoord(panStart_.x()) - xAxis->pixelToCoord(event->pos().x());
        const double dy = yAxis->pixelToCoord(panStart_.y()) - yAxis->pixelToCoord(event->pos().y());
        xAxis->setRange(panX_.lower + dx, panX_.upper + dx);
        yAxis->setRange(panY_.lower + dy, panY_.upper + dy);
        // The offsets were measured on the moved axes; measure anew.
        panStart_ = event->pos();
        panX_ = xAxis->range();
        panY_ = yAxis->range();
        hideReadout();
        replot(QCustomPlot::rpQueuedReplot);
        event->accept();
        return;
    }
    updateReadout(event->pos());
    QCustomPlot::mouseMoveEvent(event);
}

void TChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (panning_ && event->button() == Qt::RightButton) {
        panning_ = false;
        event->accept();
        // A right click without a drag opens the menu; a drag only pans.
        if (!panMoved_)
            openMenu(event->pos());
        return;
    }
    // A click on a mark, not a drag that began on it, asks for its trace.
    const int clicked = event->button() == Qt::LeftButton &&
                                (event->pos() - pressPos_).manhattanLength() < QApplication::startDragDistance()
                            ? pressedMinimum_
                            : 0;
    pressedMinimum_ = 0;
    QCustomPlot::mouseReleaseEvent(event);
    if (clicked != 0 && clicked == minimumAt(event->pos()))
        emit traceRequested(clicked);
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

void TChart::wheelEvent(QWheelEvent* event)
{
    const QCPRange x = xAxis->range(), y = yAxis->range();
    const bool zoomOut = event->angleDelta().y() < 0 && axisRect()->outerRect().contains(event->position().toPoint());
    QCustomPlot::wheelEvent(event);
    if (zoomOut) {
        WidenIfZoomOutStuck(*xAxis, x);
        WidenIfZoomOutStuck(*yAxis, y);
    }
}

// The trace's two plots: the picture of the chosen pass's narrowing, and the
// bracket's width pass by pass on a logarithmic scale.
#include "SearchTrace.h"

#include <algorithm>

#include <QLabel>

#include <qcustomplot.h>

#include "Errors.h"
#include "FloatEnv.h"
#include "Objective.h"
#include "PassTableModel.h"
#include "PlotScale.h"
#include "TraceNumber.h"

namespace {
// Points of f in the picture: enough to show its shape at any width, rounding
// noise included.
constexpr int kPicturePoints = 801;
const QColor kBand(255, 200, 60, 70);
const QColor kBandEdge(200, 130, 0);

// f at x, or nothing where it faults.
bool TryF(long double x, long double& value)
{
    try {
        value = f(x);
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

// A difference of two 80-bit values, rounded to double for the picture.
double Offset(long double x, long double origin)
{
    return static_cast<double>(x - origin);
}
}  // namespace

// ---- The plots ----------------------------------------------------------------

void TSearchTraceWindow::drawPicture()
{
    const TCoreFloatingPoint setting;
    const auto& state = trace_.states[static_cast<std::size_t>(chosen_)];
    const long double lo = std::min(state.lo, state.hi);
    const long double hi = std::max(state.lo, state.hi);
    // The view: the pass's bracket and a quarter of its width on each side,
    // never beyond the scan's bracket; measured from the bracket's middle,
    // so that double precision keeps every 80-bit step apart.
    const long double middle = lo / 2 + hi / 2;
    const long double start = std::min(trace_.xLeft, trace_.xRight);
    const long double end = std::max(trace_.xLeft, trace_.xRight);
    const long double quarter = (hi - lo) / 4;
    // x1 and x2 always in view, even where rounding put one outside the
    // bracket.
    const long double viewLo = std::min({std::max(start, lo - quarter), state.x1, state.x2});
    const long double viewHi = std::max({std::min(end, hi + quarter), state.x1, state.x2});
    long double fMiddle = 0;
    const bool haveMiddle = TryF(middle, fMiddle);

    QVector<double> xs, ys;
    xs.reserve(kPicturePoints);
    ys.reserve(kPicturePoints);
    for (int i = 0; i < kPicturePoints; ++i) {
        const long double x = i == kPicturePoints - 1 ? viewHi : viewLo + (viewHi - viewLo) * i / (kPicturePoints - 1);
        long double value;
        if (!TryF(x, value) || !haveMiddle)
            continue;
        xs.push_back(Offset(x, middle));
        ys.push_back(Offset(value, fMiddle));
    }
    curve_->setData(xs, ys, true);
    points_->setData({Offset(state.x1, middle), Offset(state.x2, middle)},
                     {Offset(state.f1, fMiddle), Offset(state.f2, fMiddle)}, true);
    // The pass's bracket as a band, x1 and x2 named above their points.
    picture_->clearItems();
    auto* band = new QCPItemRect(picture_);
    band->setLayer(QStringLiteral("background"));
    band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->setBrush(kBand);
    band->setPen(QPen(kBandEdge, 1, Qt::DashLine));
    band->topLeft->setCoords(Offset(lo, middle), 0);
    band->bottomRight->setCoords(Offset(hi, middle), 1);
    const auto name = [&](const QString& text, long double x, long double value) {
        auto* label = new QCPItemText(picture_);
        label->setText(text);
        label->position->setCoords(Offset(x, middle), Offset(value, fMiddle));
        // Named above the point, and beside it rather than centred where it
        // lies near an edge, so that the name is never cut off.
        const double along = (Offset(x, middle) - Offset(viewLo, middle)) /
                             std::max(Offset(viewHi, middle) - Offset(viewLo, middle), 1e-300);
        const Qt::Alignment across = along < 0.1 ? Qt::AlignLeft : along > 0.9 ? Qt::AlignRight : Qt::AlignHCenter;
        label->setPositionAlignment(across | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 0, 8));
        label->setColor(kPointColour);
    };
    name(QStringLiteral("x1"), state.x1, state.f1);
    name(QStringLiteral("x2"), state.x2, state.f2);

    auto* title = static_cast<QCPTextElement*>(picture_->plotLayout()->element(0, 0));
    title->setText(QStringLiteral("Проход %1: скобка [%2; %3]\nотсчёт от её середины m = %4, f(m) = %5")
                       .arg(chosen_)
                       .arg(TraceNumber(lo), TraceNumber(hi), TraceNumber(middle),
                            haveMiddle ? TraceNumber(fMiddle) : QStringLiteral("—")));
    picture_->xAxis->setLabel(QStringLiteral("x − m"));
    picture_->yAxis->setLabel(QStringLiteral("f(x) − f(m)"));
    picture_->rescaleAxes();
    // Room above the highest point for its name.
    const double margin = std::max(picture_->yAxis->range().size() * 0.12, 1e-300);
    picture_->yAxis->setRange(picture_->yAxis->range().lower - margin, picture_->yAxis->range().upper + 2.5 * margin);
    picture_->xAxis->setRange(Offset(viewLo, middle), Offset(viewHi, middle));
    // The new names and band at the window's scale.
    ScalePlot(*picture_, viewScale_);
    picture_->replot(QCustomPlot::rpQueuedReplot);
}

void TSearchTraceWindow::fillWidths()
{
    auto* width = widths_->addGraph();
    width->setPen(QPen(QColor(80, 80, 80)));
    width->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    width->setName(QStringLiteral("|hi − lo|"));
    QVector<double> passes, values;
    for (std::size_t n = 0; n < trace_.states.size(); ++n) {
        const double w = static_cast<double>(trace_.Width(n));
        if (w > 0) {
            passes.push_back(static_cast<double>(n));
            values.push_back(w);
        }
    }
    width->setData(passes, values, true);
    // The passes where rounding made the ends cross, marked apart.
    QVector<double> crossedPasses, crossedValues;
    for (std::size_t n = 0; n < trace_.states.size(); ++n) {
        if (trace_.RoundingAt(n).endsCrossed && trace_.Width(n) > 0) {
            crossedPasses.push_back(static_cast<double>(n));
            crossedValues.push_back(static_cast<double>(trace_.Width(n)));
        }
    }
    if (!crossedPasses.isEmpty()) {
        auto* crossed = widths_->addGraph();
        crossed->setLineStyle(QCPGraph::lsNone);
        crossed->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, QColor(200, 40, 0), 8));
        crossed->setName(QStringLiteral("lo > hi (⚠)"));
        crossed->setData(crossedPasses, crossedValues, true);
    }
    double lowest = values.isEmpty() ? 1e-20 : *std::min_element(values.begin(), values.end());
    double highest = values.isEmpty() ? 1 : *std::max_element(values.begin(), values.end());
    const double eps = static_cast<double>(trace_.eps);
    if (eps > 0) {
        auto* line = widths_->addGraph();
        line->setPen(QPen(QColor(0, 140, 0), 1.5, Qt::DashLine));
        line->setName(QStringLiteral("eps = %1").arg(TraceNumber(trace_.eps)));
        line->setData({-0.5, static_cast<double>(trace_.Passes()) + 0.5}, {eps, eps});
        lowest = std::min(lowest, eps);
        highest = std::max(highest, eps);
    }
    chosenWidth_ = widths_->addGraph();
    chosenWidth_->setLineStyle(QCPGraph::lsNone);
    chosenWidth_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(255, 140, 0), 10));
    chosenWidth_->setName(QStringLiteral("выбранный проход"));
    widths_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    widths_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    widths_->yAxis->setNumberFormat(QStringLiteral("eb"));
    widths_->yAxis->setNumberPrecision(0);
    widths_->yAxis->setRange(lowest / 3, highest * 3);
    widths_->xAxis->setRange(-0.5, static_cast<double>(trace_.Passes()) + 0.5);
    // Passes are whole numbers: ticks only at whole steps.
    auto passTicks = QSharedPointer<QCPAxisTickerFixed>(new QCPAxisTickerFixed);
    passTicks->setTickStep(1);
    passTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    widths_->xAxis->setTicker(passTicks);
    widths_->xAxis->setLabel(QStringLiteral("проход"));
    widths_->yAxis->setLabel(QStringLiteral("ширина"));
    widths_->legend->setVisible(true);
    widths_->legend->setFont(QFont(font().family(), 8));
    widths_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

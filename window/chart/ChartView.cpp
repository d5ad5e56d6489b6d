// The chart's view: the axes' ranges with room for the marks and their
// numbers, the y range beside the pole, tick labels that tell the ticks
// apart, and the fonts, marks and lines at the window's scale.
#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAction>
#include <QMenu>

#include "DecimalSeparator.h"
#include "TickLabels.h"
#include "ValueView.h"
#include "ViewScale.h"

namespace {

// The room that a mark and its number take beside the mark's centre, at
// the layout's scale, in pixels: the dot's radius, and above it the number.
constexpr double kMarkRoomBeside = 8;
constexpr double kMarkRoomAbove = 30;

// The ticks of QCustomPlot's choice, their labels written by
// MakeTickLabels; the offset they count from, where they need one, goes to
// the axis's label.
class TDistinctTicker : public QCPAxisTicker {
public:
    explicit TDistinctTicker(QCPAxis* axis) : axis_(axis) {}

    QString offset;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, nullptr);
        // Ticks closer than the doubles can tell apart fall on one value:
        // each is drawn once.
        ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
        const TTickLabels made = MakeTickLabels(std::vector<double>(ticks.begin(), ticks.end()), DecimalSeparator());
        if (tickLabels != nullptr) {
            tickLabels->clear();
            for (const std::string& label : made.labels)
                tickLabels->push_back(QString::fromStdString(label));
        }
        offset = QString::fromStdString(made.offset);
        const QString name = axis_->orientation() == Qt::Horizontal ? QStringLiteral("x") : QStringLiteral("f(x)");
        axis_->setLabel(offset.isEmpty() ? QString() : name + QStringLiteral(" = ") + offset);
    }

private:
    QCPAxis* axis_;
};

// Margins on each side of [lower, upper] on an axis of `pixels` length:
// the share kChartMargin of the span, or more where `below` and `above`
// pixels must stay free beside the ends.
QCPRange WithRoom(double lower, double upper, double pixels, double below, double above)
{
    double span = upper - lower;
    if (!(span > 0))
        span = std::max(std::fabs(lower), 1.0);
    double low = span * kChartMargin, high = span * kChartMargin;
    // The room asked for, never more than half the axis.
    const double room = below + above;
    if (pixels > 0 && room > 0) {
        const double share = std::min(room / pixels, 0.5);
        below *= share / (room / pixels);
        above *= share / (room / pixels);
        // The whole range r holds span + both margins, each margin at least
        // its pixels' share of r: a few rounds settle it.
        double whole = span + low + high;
        for (int round = 0; round < 8; ++round) {
            low = std::max(span * kChartMargin, whole * below / pixels);
            high = std::max(span * kChartMargin, whole * above / pixels);
            whole = span + low + high;
        }
    }
    return QCPRange(lower - low, upper + high);
}

}  // namespace

struct TChart::TLayoutLook {
    QFont title, legend, readout, xLabels, yLabels, xName, yName;
    QPen xBase, yBase, xTick, yTick, xSubTick, ySubTick;
    int xTickIn = 0, yTickIn = 0, xSubTickIn = 0, ySubTickIn = 0;
    double tracerSize = 0;
    QSize legendIcon;
    int legendIconPadding = 0;
};

void TChart::createTickers()
{
    xAxis->setTicker(QSharedPointer<TDistinctTicker>::create(xAxis));
    yAxis->setTicker(QSharedPointer<TDistinctTicker>::create(yAxis));

    // A view moved or zoomed away from the limited one drops its note.
    connect(yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this](const QCPRange& range) {
        if (valueNote_ != nullptr && valueNote_->visible() && range != notedValues_)
            valueNote_->setVisible(false);
    });

    look_ = std::make_shared<TLayoutLook>();
    TLayoutLook& look = *look_;
    look.title = title_->font();
    look.legend = legend->font();
    look.readout = readout_->font();
    look.xLabels = xAxis->tickLabelFont();
    look.yLabels = yAxis->tickLabelFont();
    look.xName = xAxis->labelFont();
    look.yName = yAxis->labelFont();
    look.xBase = xAxis->basePen();
    look.yBase = yAxis->basePen();
    look.xTick = xAxis->tickPen();
    look.yTick = yAxis->tickPen();
    look.xSubTick = xAxis->subTickPen();
    look.ySubTick = yAxis->subTickPen();
    look.xTickIn = xAxis->tickLengthIn();
    look.yTickIn = yAxis->tickLengthIn();
    look.xSubTickIn = xAxis->subTickLengthIn();
    look.ySubTickIn = yAxis->subTickLengthIn();
    look.tracerSize = tracer_->size();
    look.legendIcon = legend->iconSize();
    look.legendIconPadding = legend->iconTextPadding();
}

void TChart::createValueNote()
{
    // Made when first needed: most charts never show it.
    valueNote_ = new QCPItemText(this);
    valueNote_->setLayer(QStringLiteral("overlay"));
    valueNote_->setClipToAxisRect(false);
    valueNote_->position->setType(QCPItemPosition::ptAxisRectRatio);
    valueNote_->position->setCoords(0, 1);
    valueNote_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    valueNote_->setPadding(QMargins(6, 2, 6, 2));
    valueNote_->setBrush(QColor(255, 255, 255, 230));
    valueNote_->setPen(QPen(Qt::gray));
    valueNote_->setVisible(false);
    scaleValueNote();
}

void TChart::scaleValueNote()
{
    if (valueNote_ == nullptr)
        return;
    QFont noteFont = font();
    noteFont.setPixelSize(static_cast<int>(std::lround(12 * viewScale_)));
    valueNote_->setFont(noteFont);
}

QString TChart::tickOffset(const QCPAxis* axis) const
{
    const auto* ticker = dynamic_cast<const TDistinctTicker*>(axis->ticker().data());
    return ticker != nullptr ? ticker->offset : QString();
}

void TChart::setView(const QCPRange& keys, const QCPRange& values, bool haveKeys, bool haveValues)
{
    // The marks keep their dots and numbers inside the plot.
    const bool marks = !marks_->marks().isEmpty();
    const double beside = marks ? kMarkRoomBeside * viewScale_ : 0;
    const double above = marks ? kMarkRoomAbove * viewScale_ : 0;
    const QRect plot = axisRect()->rect();
    if (haveKeys)
        xAxis->setRange(WithRoom(keys.lower, keys.upper, plot.width(), beside, beside));
    if (haveValues)
        yAxis->setRange(WithRoom(values.lower, values.upper, plot.height(), beside, above));
}

void TChart::showRun()
{
    showAll();
    const QCPGraphDataContainer* points = series_->data().data();
    if (points != viewedPoints_ || series_->dataCount() != viewedCount_) {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(series_->dataCount()));
        for (auto it = points->constBegin(); it != points->constEnd(); ++it)
            values.push_back(it->value);
        pointsView_ = MiddleValueView(std::move(values));
        viewedPoints_ = points;
        viewedCount_ = series_->dataCount();
    }
    const std::optional<TValueView>& middle = pointsView_;
    if (!middle)
        return;
    setView(QCPRange(), QCPRange(middle->lower, middle->upper), false, true);
    if (valueNote_ == nullptr)
        createValueNote();
    notedValues_ = yAxis->range();
    const QString towards = middle->cutBelow && middle->cutAbove ? QStringLiteral("±∞")
                            : middle->cutBelow                   ? QStringLiteral("−∞")
                                                                 : QStringLiteral("+∞");
    valueNote_->setText(QStringLiteral("Ось y ограничена: f → %1 у x = 0").arg(towards));
    valueNote_->setVisible(true);
    replot(QCustomPlot::rpQueuedReplot);
}

QString TChart::valueNoteText() const
{
    return valueNote_ != nullptr && valueNote_->visible() ? valueNote_->text() : QString();
}

void TChart::setViewScale(double scale)
{
    if (scale == viewScale_ || !look_)
        return;
    viewScale_ = scale;
    const TLayoutLook& look = *look_;
    title_->setFont(ScaledFont(look.title, scale));
    legend->setFont(ScaledFont(look.legend, scale));
    // The line's sample beside its name grows with the name.
    legend->setIconSize(scale == 1.0 ? look.legendIcon : look.legendIcon * scale);
    legend->setIconTextPadding(static_cast<int>(std::lround(look.legendIconPadding * scale)));
    legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    legend->setMaximumSize(legend->minimumOuterSizeHint());
    readout_->setFont(ScaledFont(look.readout, scale));
    xAxis->setTickLabelFont(ScaledFont(look.xLabels, scale));
    yAxis->setTickLabelFont(ScaledFont(look.yLabels, scale));
    xAxis->setLabelFont(ScaledFont(look.xName, scale));
    yAxis->setLabelFont(ScaledFont(look.yName, scale));
    // The line keeps its hairline: drawn wider, its steep pieces beside the
    // pole (values up to 10^52 off the plot) come out as wedges.
    xAxis->setBasePen(scale == 1.0 ? look.xBase : WidenedPen(look.xBase, scale));
    yAxis->setBasePen(scale == 1.0 ? look.yBase : WidenedPen(look.yBase, scale));
    xAxis->setTickPen(scale == 1.0 ? look.xTick : WidenedPen(look.xTick, scale));
    yAxis->setTickPen(scale == 1.0 ? look.yTick : WidenedPen(look.yTick, scale));
    xAxis->setSubTickPen(scale == 1.0 ? look.xSubTick : WidenedPen(look.xSubTick, scale));
    yAxis->setSubTickPen(scale == 1.0 ? look.ySubTick : WidenedPen(look.ySubTick, scale));
    xAxis->setTickLengthIn(static_cast<int>(std::lround(look.xTickIn * scale)));
    yAxis->setTickLengthIn(static_cast<int>(std::lround(look.yTickIn * scale)));
    xAxis->setSubTickLengthIn(static_cast<int>(std::lround(look.xSubTickIn * scale)));
    yAxis->setSubTickLengthIn(static_cast<int>(std::lround(look.ySubTickIn * scale)));
    tracer_->setSize(look.tracerSize * scale);
    scaleValueNote();
    marks_->setScale(scale);
    emit viewScaleChanged(scale);
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::addMenuActions(const QList<QAction*>& actions)
{
    menu_->addSeparator();
    menu_->addActions(actions);
}

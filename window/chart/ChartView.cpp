// The chart's view: the axes' ranges with room for the marks and their
// numbers, the y range beside the pole, tick labels that tell the ticks
// apart, and the fonts, marks and lines at the window's scale.
#include "Chart.h"

#include <algorithm>
#include <array>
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

// What of the chart's parts grows with the window's scale, from the look
// they were made with. The line keeps its hairline: drawn wider, its steep
// pieces beside the pole (values up to 10^52 off the plot) come out as
// wedges; the paddings stay as laid out.
constexpr std::array kTextLook{"font"};
constexpr std::array kLegendLook{"font", "iconSize", "iconTextPadding"};
constexpr std::array kAxisLook{"tickLabelFont", "labelFont", "basePen", "tickPen", "subTickPen", "tickLengthIn",
                               "subTickLengthIn"};
constexpr std::array kTracerLook{"size"};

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

void TChart::createTickers()
{
    xAxis->setTicker(QSharedPointer<TDistinctTicker>::create(xAxis));
    yAxis->setTicker(QSharedPointer<TDistinctTicker>::create(yAxis));

    // A view moved or zoomed away from the limited one drops its note.
    connect(yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this](const QCPRange& range) {
        if (valueNote_ != nullptr && valueNote_->visible() && range != notedValues_)
            valueNote_->setVisible(false);
    });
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
    if (scale == viewScale_)
        return;
    viewScale_ = scale;
    ScaleLooks(*title_, kTextLook, scale);
    // The line's sample beside its name grows with the name.
    ScaleLooks(*legend, kLegendLook, scale);
    legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    legend->setMaximumSize(legend->minimumOuterSizeHint());
    ScaleLooks(*readout_, kTextLook, scale);
    ScaleLooks(*xAxis, kAxisLook, scale);
    ScaleLooks(*yAxis, kAxisLook, scale);
    ScaleLooks(*tracer_, kTracerLook, scale);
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

#include "MinimumMarks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QBitArray>

#include "Disposal.h"
#include "FloatEnv.h"
#include "ReportNumber.h"

namespace {
constexpr double kDotSize = 10;
constexpr double kHighlightedDotSize = 15;
// The number stands above and right of its dot.
const QPointF kLabelOffset(7, -7);
const QMargins kLabelPadding(3, 0, 3, 0);

// The dots' graph. Where many marks fall on one pixel (tens of thousands
// in the whole view) they look like one: each pixel's dot is drawn once, so
// that a redraw costs the pixels covered, not the marks. The pixels covered
// are kept from one redraw to the next while the view stays as it is: while
// a run appends marks, a redraw takes in only the marks added since the last
// one, so that it costs the same with five million marks as with five
// thousand. Anything else (a mark inserted or taken away, another view)
// makes the next redraw walk all marks once.
class TMarkDots : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    void invalidate() { taken_ = -1; }

protected:
    void draw(QCPPainter* painter) override
    {
        if (!mKeyAxis || !mValueAxis || mKeyAxis->range().size() <= 0 || mScatterStyle.isNone())
            return;
        takeIn();
        drawScatterPlot(painter, distinct_, mScatterStyle);
    }

private:
    void takeIn()
    {
        const QRect area = clipRect();
        const QCPRange keys = mKeyAxis->range();
        const QCPRange values = mValueAxis->range();
        const QCPGraphDataContainer* data = mDataContainer.data();
        if (taken_ < 0 || area != area_ || keys != keys_ || values != values_ || data != data_ ||
            data->size() < taken_) {
            area_ = area;
            keys_ = keys;
            values_ = values;
            data_ = data;
            taken_ = 0;
            distinct_.clear();
            // The dots reach half their size past the plot's edge.
            reach_ = area.marginsAdded(QMargins(kReach, kReach, kReach, kReach));
            drawn_ = QBitArray(std::max(0, reach_.width() * reach_.height()));
        }
        for (auto it = data->constBegin() + taken_; it != data->constEnd(); ++it) {
            if (std::isnan(it->value))
                continue;
            const QPointF at = coordsToPixels(it->key, it->value);
            const int column = static_cast<int>(std::floor(at.x())) - reach_.left();
            const int row = static_cast<int>(std::floor(at.y())) - reach_.top();
            if (!(column >= 0 && row >= 0 && column < reach_.width() && row < reach_.height()))
                continue;
            const int bit = row * reach_.width() + column;
            if (!drawn_.testBit(bit)) {
                drawn_.setBit(bit);
                distinct_.push_back(at);
            }
        }
        taken_ = data->size();
    }

    static constexpr int kReach = static_cast<int>(kHighlightedDotSize);
    qsizetype taken_ = -1;
    QRect area_, reach_;
    QCPRange keys_, values_;
    const QCPGraphDataContainer* data_ = nullptr;
    QBitArray drawn_;
    QVector<QPointF> distinct_;
};

// Takes every point at key x away: the container's remove(key) takes one.
void RemoveAllAt(QCPGraphDataContainer& data, double x)
{
    for (auto it = data.findBegin(x, false); it != data.constEnd() && it->key == x; it = data.findBegin(x, false))
        data.remove(x);
}

bool ByX(const TMinimumMark& mark, double x) { return mark.x < x; }
bool XBefore(double x, const TMinimumMark& mark) { return x < mark.x; }
}  // namespace

namespace {
QString MarkText(long double value, char separator)
{
    const TCoreFloatingPoint setting;
    return QString::fromStdString(FormatReportNumber(value, separator));
}
}  // namespace

QString TMinimumMark::xText() const { return MarkText(xmin, separator); }
QString TMinimumMark::yText() const { return MarkText(fx, separator); }

TMinimumMarks::TMinimumMarks(QCustomPlot* plot, QCPLayer* layer) : QCPLayerable(plot)
{
    dots_ = new TMarkDots(plot->xAxis, plot->yAxis);
    dots_->setName(QStringLiteral("Минимумы"));
    dots_->removeFromLegend();
    dots_->setLineStyle(QCPGraph::lsNone);
    dots_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kMarkColour.darker(130), 1), QBrush(kMarkColour), kDotSize));
    dots_->setSelectable(QCP::stNone);
    dots_->setLayer(layer);
    hollowDots_ = new TMarkDots(plot->xAxis, plot->yAxis);
    hollowDots_->setName(QStringLiteral("Не минимумы"));
    hollowDots_->removeFromLegend();
    hollowDots_->setLineStyle(QCPGraph::lsNone);
    hollowDots_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kMarkColour.darker(130), 1), QBrush(Qt::NoBrush), kDotSize));
    hollowDots_->setSelectable(QCP::stNone);
    hollowDots_->setLayer(layer);
    // Drawn after the dots of the same layer: the highlight lies on top.
    setLayer(layer);
    labelFont_ = plot->font();
    labelFont_.setPixelSize(14);
    labelFont_.setBold(true);
}

void TMinimumMarks::setScale(double scale)
{
    scale_ = scale;
    labelFont_.setPixelSize(static_cast<int>(std::lround(14 * scale)));
    for (QCPGraph* graph : {dots_, hollowDots_}) {
        QCPScatterStyle style = graph->scatterStyle();
        style.setSize(kDotSize * scale);
        QPen pen = style.pen();
        pen.setWidthF(scale);
        style.setPen(pen);
        graph->setScatterStyle(style);
    }
}

void TMinimumMarks::add(TMinimumMark mark)
{
    const QVector<TMinimumMark>& marks = marks_;
    qsizetype at = marks.size();
    if (!marks.isEmpty() && mark.x < marks.back().x)
        at = std::upper_bound(marks.cbegin(), marks.cend(), mark.x, XBefore) - marks.cbegin();
    if (at > 0 && !(marks[at - 1].number < mark.number))
        numbersAscending_ = false;
    if (at < marks.size() && !(mark.number < marks[at].number))
        numbersAscending_ = false;
    QCPGraph* graph = mark.hollow ? hollowDots_ : dots_;
    graph->addData(mark.x, mark.y);
    if (at == marks.size()) {
        marks_.push_back(std::move(mark));
        return;
    }
    // Within the marks: the graph's dots are no longer only appended to.
    static_cast<TMarkDots*>(graph)->invalidate();
    marks_.insert(at, std::move(mark));
}

void TMinimumMarks::clear()
{
    // Millions of marks take a while to free and leave a scattered heap:
    // they are freed away from the window's thread, and their memory goes
    // back to the system.
    DisposeAway(std::exchange(marks_, {}));
    for (QCPGraph* graph : {dots_, hollowDots_}) {
        QSharedPointer<QCPGraphDataContainer> dots = graph->data();
        graph->setData(QSharedPointer<QCPGraphDataContainer>::create());
        static_cast<TMarkDots*>(graph)->invalidate();
        DisposeAway(std::move(dots));
    }
    numbersAscending_ = true;
    highlighted_ = 0;
}

const TMinimumMark* TMinimumMarks::find(int number) const
{
    if (numbersAscending_) {
        const auto it = std::lower_bound(marks_.cbegin(), marks_.cend(), number,
                                         [](const TMinimumMark& mark, int n) { return mark.number < n; });
        return it != marks_.cend() && it->number == number ? &*it : nullptr;
    }
    for (const TMinimumMark& mark : marks_)
        if (mark.number == number)
            return &mark;
    return nullptr;
}

bool TMinimumMarks::setHollow(int number, bool hollow)
{
    const TMinimumMark* found = find(number);
    if (found == nullptr || found->hollow == hollow)
        return false;
    const qsizetype index = found - marks_.constData();
    marks_[index].hollow = hollow;
    // The graphs hold points by x: the marks at this x go to their graphs
    // anew.
    const double x = found->x;
    static_cast<TMarkDots*>(dots_)->invalidate();
    static_cast<TMarkDots*>(hollowDots_)->invalidate();
    RemoveAllAt(*dots_->data(), x);
    RemoveAllAt(*hollowDots_->data(), x);
    const auto [begin, end] = keyRange(x, x);
    for (qsizetype i = begin; i < end; ++i)
        (marks_[i].hollow ? hollowDots_ : dots_)->addData(marks_[i].x, marks_[i].y);
    return true;
}

bool TMinimumMarks::highlight(int number)
{
    const int now = number != 0 && find(number) != nullptr ? number : 0;
    if (now == highlighted_)
        return false;
    highlighted_ = now;
    return true;
}

std::pair<qsizetype, qsizetype> TMinimumMarks::keyRange(double lower, double upper) const
{
    const auto begin = std::lower_bound(marks_.cbegin(), marks_.cend(), lower, ByX);
    const auto end = std::upper_bound(begin, marks_.cend(), upper, XBefore);
    return {begin - marks_.cbegin(), end - marks_.cbegin()};
}

bool TMinimumMarks::inView(const TMinimumMark& mark) const
{
    return parentPlot()->xAxis->range().contains(mark.x) && parentPlot()->yAxis->range().contains(mark.y);
}

QPointF TMinimumMarks::pixel(const TMinimumMark& mark) const
{
    return {parentPlot()->xAxis->coordToPixel(mark.x), parentPlot()->yAxis->coordToPixel(mark.y)};
}

int TMinimumMarks::at(const QPointF& point) const
{
    const QCPAxis* xAxis = parentPlot()->xAxis;
    const double a = xAxis->pixelToCoord(point.x() - kMarkReach);
    const double b = xAxis->pixelToCoord(point.x() + kMarkReach);
    const auto [begin, end] = keyRange(std::min(a, b), std::max(a, b));
    const QRect plotRect = parentPlot()->axisRect()->rect();
    int nearest = 0;
    double nearestDistance = kMarkReach;
    for (qsizetype i = begin; i < end; ++i) {
        const QPointF where = pixel(marks_[i]);
        const double distance = std::hypot(where.x() - point.x(), where.y() - point.y());
        if (distance <= nearestDistance && plotRect.contains(where.toPoint())) {
            nearest = marks_[i].number;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QVector<int> TMinimumMarks::labelled() const
{
    const QCPRange keys = parentPlot()->xAxis->range();
    const auto [begin, end] = keyRange(keys.lower, keys.upper);
    QVector<int> numbers;
    QVector<QRectF> taken;
    const QRectF plot = parentPlot()->axisRect()->rect();
    const TMinimumMark* highlighted = find(highlighted_);
    if (highlighted != nullptr && inView(*highlighted))
        taken.push_back(labelRect(*highlighted));
    int inViewCount = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!inView(marks_[i]))
            continue;
        if (++inViewCount > kMaxLabelledMarks) {
            numbers.clear();
            if (highlighted != nullptr && inView(*highlighted))
                numbers.push_back(highlighted_);
            break;
        }
        if (marks_[i].number == highlighted_) {
            numbers.push_back(highlighted_);
            continue;
        }
        // Only where it fits: inside the plot and clear of the numbers
        // drawn before it.
        const QRectF place = labelRect(marks_[i]);
        if (!plot.contains(place))
            continue;
        if (std::any_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) { return other.intersects(place); }))
            continue;
        taken.push_back(place);
        numbers.push_back(marks_[i].number);
    }
    return numbers;
}

bool TMinimumMarks::bounds(QCPRange& keys, QCPRange& values) const
{
    if (marks_.isEmpty())
        return false;
    keys = QCPRange(marks_.front().x, marks_.back().x);
    values = QCPRange(marks_.front().y, marks_.front().y);
    for (const TMinimumMark& mark : marks_)
        values.expand(mark.y);
    return true;
}

QRect TMinimumMarks::clipRect() const
{
    return parentPlot()->axisRect()->rect();
}

void TMinimumMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    painter->setAntialiasing(true);
}

void TMinimumMarks::draw(QCPPainter* painter)
{
    const QVector<int> numbers = labelled();
    for (const int number : numbers)
        if (number != highlighted_)
            drawLabel(painter, *find(number), false);
    // The highlighted mark over the dots and the other numbers.
    const TMinimumMark* mark = find(highlighted_);
    if (mark == nullptr || !inView(*mark))
        return;
    const QPointF centre = pixel(*mark);
    painter->setPen(QPen(Qt::black, 2 * scale_));
    painter->setBrush(kHighlightColour);
    painter->drawEllipse(centre, kHighlightedDotSize * scale_ / 2, kHighlightedDotSize * scale_ / 2);
    drawLabel(painter, *mark, true);
}

QRectF TMinimumMarks::labelRect(const TMinimumMark& mark) const
{
    const QString text = QString::number(mark.number);
    const QFontMetricsF metrics(labelFont_);
    const QPointF corner = pixel(mark) + kLabelOffset * scale_;  // bottom left of the label
    const QRectF textRect(corner.x() + kLabelPadding.left() * scale_, corner.y() - metrics.height(),
                          metrics.horizontalAdvance(text), metrics.height());
    return textRect.marginsAdded(QMarginsF(kLabelPadding) * scale_);
}

void TMinimumMarks::drawLabel(QCPPainter* painter, const TMinimumMark& mark, bool highlighted) const
{
    const QString text = QString::number(mark.number);
    painter->setFont(labelFont_);
    const QRectF textRect = labelRect(mark).marginsRemoved(QMarginsF(kLabelPadding) * scale_);
    if (highlighted) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kHighlightColour);
        painter->drawRect(textRect.marginsAdded(QMarginsF(kLabelPadding) * scale_));
    }
    painter->setPen(highlighted ? QColor(Qt::black) : kMarkColour);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

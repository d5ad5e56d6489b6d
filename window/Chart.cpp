/*
 * Draws a line series with numbered marks at its minima and handles zooming, panning, reading
 * values, saving and copying. addMinimum() fills minima_, which highlighting, hit tests, tooltips
 * and copied text all read. Once linkList() has attached the text list, its caret drives the
 * highlight through followList(), minimumOfLine(), highlightMinimum() and styleMark(); without a
 * list nothing is highlighted that way and minimaText() is empty. Mouse moves update a readout on
 * a separate overlay layer, while changes to marks or axes queue a replot of the whole chart.
 */
#include "Chart.h"

#include <cmath>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextBlock>
#include <QToolTip>

#include "DecimalSeparator.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "HandlerBinding.h"
#include "MessageBoxes.h"
#include "MinimumLine.h"
#include "Objective.h"
#include "ReportNumber.h"

namespace {

const QString kGestures = QStringLiteral(
    "Выделите область левой кнопкой мыши — увеличить её; колесо мыши — масштаб\n"
    "Перетаскивание правой кнопкой — сдвинуть график; щелчок правой кнопкой — меню\n"
    "Двойной щелчок — весь график");
const QString kSaveTitle = QStringLiteral("Сохранить график");
const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString kProposedName = QStringLiteral("График f(x)");

// The minima's colour: apart from the red line, and readable on white.
const QColor kMarkColour(0, 90, 200);
const QColor kHighlightColour(255, 170, 0);
// How near the mouse must come to a mark for its tooltip, in pixels.
constexpr double kMarkReach = 8;


QString ReportText(long double value)
{
    // Stays in scope until the return, so the formatting runs under this floating-point setting
    // too.
    const TCoreFloatingPoint setting;
    return QString::fromStdString(FormatReportNumber(value, DecimalSeparator()));
}

// lower..upper widened by the margin on each side; a single value gets a
// span of its own.
QCPRange WithMargin(double lower, double upper)
{
    double span = upper - lower;
    // Written as a negation so that a NaN span takes this branch as well. For lower = upper = 0.5
    // the span becomes max(0.5, 1) = 1; for a single value of 40 it becomes 40, so the axis never
    // gets a zero width from equal bounds.
    if (!(span > 0))
        span = std::max(std::fabs(lower), 1.0);
    const double margin = span * kChartMargin;
    return QCPRange(lower - margin, upper + margin);
}

}  // namespace

TChart::TChart(QWidget* parent) : QCustomPlot(parent)
{
    // The new row pushes the plot area from row 0 to row 1, which leaves row 0 for the title and
    // row 2 for the legend.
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
    // Stretch factors must be positive, so a tiny one stands in for zero: the legend's row gets
    // almost none of the spare height and the plot takes the rest.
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
    // Fixes the legend at the size its contents need now. This has to follow the font, the margins
    // and the naming of the series, since the size hint is computed from them.
    legend->setMaximumSize(legend->minimumOuterSizeHint());

    // The marks above the line; the readout above all, on the top layer,
    // which has a buffer of its own, so that following the mouse redraws it
    // alone.
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("main")), limAbove);
    marksLayer_ = layer(QStringLiteral("marks"));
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
    // In axis-rect ratios (1, 0) is the top right corner of the plot area. With the right and top
    // alignment below, the text grows left and down from there, and zooming does not move it.
    readout_->position->setCoords(1, 0);
    readout_->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
    readout_->setPadding(QMargins(6, 3, 6, 3));
    readout_->setPen(QPen(Qt::gray));
    readout_->setBrush(QColor(255, 255, 255, 230));
    readout_->setClipToAxisRect(false);
    hideReadout();

    setInteractions(QCP::iRangeZoom);
    // A left drag draws the zoom rectangle and the wheel zooms through iRangeZoom. QCustomPlot's
    // own range dragging is not switched on, because the handlers below pan with the right button.
    setSelectionRectMode(QCP::srmZoom);
    // Clicking the chart must not take the focus from the list: followList() drops the highlight
    // as soon as the list loses it.
    setFocusPolicy(Qt::NoFocus);
    // Delivers move events with no button held, which the readout depends on.
    setMouseTracking(true);
    setToolTip(kGestures);
    createMenu();
}

// ---- The series and its interval -------------------------------------------------

void TChart::clearSeries()
{
    series_->data()->clear();
    clearMinima();
    hideReadout();
    // Queued replots requested before the event loop runs are merged into one, so callers can
    // change several things in a row without redrawing for each.
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::setInterval(long double a, long double b)
{
    const TCoreFloatingPoint setting;
    const double lower = static_cast<double>(a);
    const double upper = static_cast<double>(b);
    // Checked after the conversion, as two long doubles can be ordered and still round to the same
    // double, or overflow to infinity. In such cases interval_ keeps its old value, and
    // haveInterval_ tells showAll() not to use it.
    haveInterval_ = std::isfinite(lower) && std::isfinite(upper) && lower < upper;
    if (haveInterval_)
        interval_ = QCPRange(lower, upper);
}

void TChart::showAll()
{
    bool haveKeys = false, haveValues = false;
    QCPRange keys = series_->getKeyRange(haveKeys);
    QCPRange values = series_->getValueRange(haveValues);
    for (const TMinimumMark& mark : minima_) {
        // Widens the line's extent to take in each mark, since a minimum may lie outside the
        // sampled points: keys 0..10 with a mark at 10.2 give 0..10.2. With an empty series the
        // first mark starts both ranges.
        keys = haveKeys ? QCPRange(std::min(keys.lower, mark.x), std::max(keys.upper, mark.x))
                        : QCPRange(mark.x, mark.x);
        values = haveValues ? QCPRange(std::min(values.lower, mark.y), std::max(values.upper, mark.y))
                            : QCPRange(mark.y, mark.y);
        haveKeys = haveValues = true;
    }
    // Points and marks come first, then the interval from setInterval(); with neither, the x axis
    // stays as it is. The y axis has no such fallback and moves only when there are values.
    if (haveKeys)
        xAxis->setRange(WithMargin(keys.lower, keys.upper));
    else if (haveInterval_)
        xAxis->setRange(WithMargin(interval_.lower, interval_.upper));
    if (haveValues)
        yAxis->setRange(WithMargin(values.lower, values.upper));
    replot(QCustomPlot::rpQueuedReplot);
}

// ---- The minima ----------------------------------------------------------------

void TChart::addMinimum(int number, long double xmin)
{
    TMinimumMark mark;
    mark.number = number;
    {
        // The flags that f raises here stay here: the caller's come back.
        const TCoreFloatingPoint setting;
        // Everything that can raise EMathError happens before the plot items are created, so a
        // failed evaluation leaves neither an item on the chart nor an entry in minima_.
        try {
            const long double value = f(xmin);
            mark.x = Checked(static_cast<double>(xmin));
            mark.y = Checked(static_cast<double>(value));
            // The texts come from the long double values, not from the rounded coordinates.
            // minimumOfLine() compares xText with the list's text character by character, so its
            // format has to agree with what the list shows.
            mark.xText = ReportText(xmin);
            mark.yText = ReportText(value);
        } catch (const EMathError&) {
            // No point to mark; the scan goes on as it would without the mark.
            return;
        }
    }

    // The plot owns the items from construction on; the mark merely points to them, and
    // clearMinima() must remove them through removeItem().
    mark.dot = new QCPItemTracer(this);
    mark.dot->setLayer(marksLayer_);
    mark.dot->setStyle(QCPItemTracer::tsCircle);
    mark.dot->position->setCoords(mark.x, mark.y);
    mark.label = new QCPItemText(this);
    mark.label->setLayer(marksLayer_);
    mark.label->position->setParentAnchor(mark.dot->position);
    // Relative to the dot the offset is in pixels: 7 to the right and 7 up. The number therefore
    // keeps its distance from the dot at any zoom.
    mark.label->position->setCoords(7, -7);
    mark.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    mark.label->setText(QString::number(number));
    mark.label->setPadding(QMargins(3, 0, 3, 0));
    minima_.push_back(mark);
    styleMark(minima_.back(), number == highlighted_);
    // The caret may already stand on this minimum's line, which matched nothing until the mark was
    // in minima_.
    followList();
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::clearMinima()
{
    for (const TMinimumMark& mark : minima_) {
        removeItem(mark.label);
        removeItem(mark.dot);
    }
    minima_.clear();
    // Numbers can be used again after clearing. A stale value here would style a new mark of the
    // same number as highlighted, and make highlightMinimum() return early for it. The replot is
    // left to the caller.
    highlighted_ = 0;
}

// Sets a mark's whole look from its two states, highlighted and hollow, which combine: a
// highlighted hollow mark is large and black-edged but unfilled. Does not replot.
void TChart::styleMark(TMinimumMark& mark, bool highlighted)
{
    const QColor colour = highlighted ? kHighlightColour : kMarkColour;
    mark.dot->setSize(highlighted ? 15 : 10);
    mark.dot->setPen(QPen(highlighted ? QColor(Qt::black) : colour.darker(130), highlighted ? 2 : 1));
    mark.dot->setBrush(mark.hollow ? QBrush(Qt::NoBrush) : QBrush(colour));
    QFont font = this->font();
    font.setPixelSize(14);
    font.setBold(true);
    mark.label->setFont(font);
    mark.label->setColor(highlighted ? QColor(Qt::black) : kMarkColour);
    mark.label->setBrush(highlighted ? QBrush(kHighlightColour) : QBrush(Qt::NoBrush));
}

// Zero stands for no highlight. highlighted_ takes the number only if some mark carries it: asking
// for 5 when the marks are 1 to 3 removes the old highlight and leaves 0.
void TChart::highlightMinimum(int number)
{
    if (number == highlighted_)
        return;
    highlighted_ = 0;
    for (TMinimumMark& mark : minima_) {
        const bool on = mark.number == number;
        if (on)
            highlighted_ = number;
        styleMark(mark, on);
    }
    replot(QCustomPlot::rpQueuedReplot);
}

void TChart::setMinimumHollow(int number, bool hollow)
{
    for (TMinimumMark& mark : minima_) {
        if (mark.number == number && mark.hollow != hollow) {
            mark.hollow = hollow;
            styleMark(mark, number == highlighted_);
            replot(QCustomPlot::rpQueuedReplot);
        }
    }
}

// Returns 0 unless both the number and the x text of the line agree with one mark. The number
// alone is not enough, because the list is text that can differ from the current marks: a line
// numbered 2 with another x must not light up mark 2.
int TChart::minimumOfLine(const QString& line) const
{
    const std::optional<TMinimumLine> minimum = ReadMinimumLine(line);
    if (!minimum)
        return 0;
    for (const TMinimumMark& mark : minima_)
        if (mark.number == minimum->number && mark.xText == minimum->xText)
            return minimum->number;
    return 0;
}

// ---- The list ------------------------------------------------------------------

void TChart::linkList(QPlainTextEdit* list)
{
    // Both signals are needed: a caret move picks another line, while an edit can change the line
    // under a caret that stays put. Focus changes have no signal in QPlainTextEdit, hence the
    // event filter.
    list_ = list;
    connect(list, &QPlainTextEdit::cursorPositionChanged, this, &TChart::followList);
    connect(list, &QPlainTextEdit::textChanged, this, &TChart::followList);
    list->installEventFilter(this);
}

bool TChart::eventFilter(QObject* watched, QEvent* event)
{
    // Queued because a filter runs before the list has handled the event; followList() then asks
    // for the focus once the change is complete. The event itself is passed on, not consumed.
    if (watched == list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        QMetaObject::invokeMethod(this, &TChart::followList, Qt::QueuedConnection);
    return QCustomPlot::eventFilter(watched, event);
}

void TChart::followList()
{
    // The caret names a line only while the list shows it.
    if (!list_ || !list_->hasFocus()) {
        highlightMinimum(0);
        return;
    }
    highlightMinimum(minimumOfLine(list_->textCursor().block().text()));
}

QString TChart::minimaText() const
{
    if (!list_)
        return {};
    // Copies the list's non-empty lines in order. A line that matches a mark gains a tab and that
    // mark's function value; other lines go out unchanged. Each row ends with a line break, and no
    // rows give an empty string, which openMenu() tests.
    QStringList rows;
    for (QTextBlock block = list_->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (line.isEmpty())
            continue;
        QString row = line;
        if (const int number = minimumOfLine(line); number != 0) {
            for (const TMinimumMark& mark : minima_)
                if (mark.number == number)
                    row += QLatin1Char('\t') + mark.yText;
        }
        rows << row;
    }
    return rows.isEmpty() ? QString() : rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---- Under the mouse --------------------------------------------------------------

QString TChart::minimumToolTipAt(const QPoint& pos) const
{
    const TMinimumMark* nearest = nullptr;
    double nearestDistance = kMarkReach;
    for (const TMinimumMark& mark : minima_) {
        const QPointF at = mark.dot->position->pixelPosition();
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        // Shrinking the limit at each hit leaves the nearest mark, at most kMarkReach pixels away;
        // on a tie the later one wins. Marks outside the plot area are passed over, since they are
        // clipped from view.
        if (distance <= nearestDistance && axisRect()->rect().contains(at.toPoint())) {
            nearest = &mark;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
        return {};
    return minimumToolTip(nearest->number);
}

// The three parts must stay separated by line breaks: ChartAccessibleName() turns these into
// commas for the spoken name. An unknown number gives an empty string.
QString TChart::minimumToolTip(int number) const
{
    for (const TMinimumMark& mark : minima_)
        if (mark.number == number)
            return QStringLiteral("Минимум %1\nx = %2\nf(x) = %3").arg(number).arg(mark.xText, mark.yText);
    return {};
}

// Applies the same reach and tie rule as minimumToolTipAt(), but works out positions from the
// current axis ranges and returns 0 for no mark. Presses, releases and the menu all use it.
int TChart::minimumAt(const QPoint& pos) const
{
    int nearest = 0;
    double nearestDistance = kMarkReach;
    for (const TMinimumMark& mark : minima_) {
        const QPointF at(xAxis->coordToPixel(mark.x), yAxis->coordToPixel(mark.y));
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        if (distance <= nearestDistance && axisRect()->rect().contains(at.toPoint())) {
            nearest = mark.number;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QString TChart::readoutText() const
{
    // A hidden readout still holds its last text, so visibility decides.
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
    // Past this test the left point's key is below x and the right one's above it, so the division
    // cannot be by zero. Between (1, 4) and (3, 8), x = 1.5 gives share 0.25 and y = 5.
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

// Shows a text tied to no point on the line, so the tracer is hidden. The next mouse move outside
// a pan replaces or hides it.
void TChart::showReadout(const QString& text)
{
    tracer_->setVisible(false);
    readout_->setText(text);
    readout_->setVisible(true);
    overlay_->replot();
}

void TChart::hideReadout()
{
    // updateReadout() calls this for each move beside the line; returning early spares a redraw
    // when nothing is shown.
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
        // Handled here, before the base class would show the fixed tooltip set in the constructor.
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
        // panOrigin_ stays fixed for the whole drag, to tell a click from a drag, while panStart_
        // moves along with each step.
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
        // Once set, this stays set until the next press, so dragging back to the origin does not
        // open the menu. The axes follow the mouse even below the threshold.
        if ((event->pos() - panOrigin_).manhattanLength() >= QApplication::startDragDistance())
            panMoved_ = true;
        // Start minus current, so the picture follows the mouse. On an axis of 0..100 across 500
        // pixels, moving 50 pixels right gives dx = -10 and the range -10..90.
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
    // Tested again after the base class has handled the release: the same mark must still lie
    // under the pointer.
    if (clicked != 0 && clicked == minimumAt(event->pos()))
        emit traceRequested(clicked);
}

void TChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click arrives here and not in mousePressEvent(), so
    // pressedMinimum_ stays 0 and the release that follows requests no trace.
    if (event->button() == Qt::LeftButton) {
        showAll();
        event->accept();
        return;
    }
    QCustomPlot::mouseDoubleClickEvent(event);
}

// ---- The menu -----------------------------------------------------------------

void TChart::createMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ChartMenu"));
    // Shown only on a mark, at the top.
    traceAction_ = new QAction(menu_);
    traceAction_->setObjectName(QStringLiteral("TraceAction"));
    // menuMinimum_ is read when the action fires, so openMenu() has to set it before showing the
    // menu.
    connect(traceAction_, &QAction::triggered, this, [this] { emit traceRequested(menuMinimum_); });
    traceSeparator_ = new QAction(menu_);
    traceSeparator_->setSeparator(true);
    connect(menu_->addAction(QStringLiteral("Сохранить изображение…")), &QAction::triggered, this,
            Bind([this] { saveImageAs(); }));
    connect(menu_->addAction(QStringLiteral("Копировать изображение")), &QAction::triggered, this,
            Bind([this] { copyImage(); }));
    copyMinimaAction_ = menu_->addAction(QStringLiteral("Копировать минимумы"));
    connect(copyMinimaAction_, &QAction::triggered, this, Bind([this] { copyMinima(); }));
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Показать весь график")), &QAction::triggered, this,
            Bind([this] { showAll(); }));
}

void TChart::openMenu(const QPoint& pos)
{
    hideReadout();
    copyMinimaAction_->setEnabled(!minimaText().isEmpty());
    // On a mark, the menu begins with the trace of its minimum.
    menuMinimum_ = minimumAt(pos);
    traceAction_->setText(QStringLiteral("Ход поиска минимума %1…").arg(menuMinimum_));
    // The menu is reused, so entries from the last opening are taken out first; removing an absent
    // action does nothing. Only then is the first action looked up, and inserting both before it
    // gives trace, separator, then the rest.
    menu_->removeAction(traceAction_);
    menu_->removeAction(traceSeparator_);
    if (menuMinimum_ != 0) {
        QAction* first = menu_->actions().value(0);
        menu_->insertAction(first, traceAction_);
        menu_->insertAction(first, traceSeparator_);
    }
    menu_->popup(mapToGlobal(pos));
}

bool TChart::saveImage(const QString& fileName)
{
    // The picture as it stands, without the readout that follows the mouse.
    hideReadout();
    // The extension picks the format, and any name not ending in .pdf is written as PNG. Width and
    // height of 0 mean the chart's current size.
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return savePdf(fileName, 0, 0, QCP::epAllowCosmetic, QStringLiteral("goldmin"), kProposedName);
    return savePng(fileName);
}

void TChart::saveImageAs()
{
    if (saveFolder_.isEmpty()) {
        saveFolder_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (saveFolder_.isEmpty() || !QDir(saveFolder_).exists())
            saveFolder_ = QDir::homePath();
    }
    QFileDialog dialog(window(), kSaveTitle, saveFolder_, kPngFilter + QStringLiteral(";;") + kPdfFilter);
    dialog.setObjectName(QStringLiteral("SaveChartDialog"));
    // Qt's own dialog, in the program's language, on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(kProposedName + QStringLiteral(".png"));
    // The proposed name follows the chosen format.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = filter == kPdfFilter ? QStringLiteral("pdf") : QStringLiteral("png");
        dialog.setDefaultSuffix(suffix);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr) {
            const QString base = QFileInfo(name->text()).completeBaseName();
            dialog.selectFile((base.isEmpty() ? kProposedName : base) + QLatin1Char('.') + suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    saveFolder_ = QFileInfo(fileName).absolutePath();
    if (!saveImage(fileName))
        ShowMessage(QStringLiteral("Не удалось сохранить график в файл\r%1").arg(QDir::toNativeSeparators(fileName)));
}

void TChart::copyImage()
{
    hideReadout();
    QApplication::clipboard()->setPixmap(toPixmap());
}

void TChart::copyMinima()
{
    QApplication::clipboard()->setText(minimaText());
}

#include "ChartKeyboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include "Chart.h"
#include "ChartAccessible.h"
#include "Contrast.h"
#include "ViewScale.h"

namespace {

const QString kNoMinima = QStringLiteral("Минимумов нет");
constexpr int kFrameWidth = 3;

// The frame drawn over the chart's edge while it has the focus; the mouse
// goes through it to the chart.
class TFocusFrame : public QWidget {
public:
    explicit TFocusFrame(TChart* chart) : QWidget(chart), chart_(chart)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(FocusFrameColour(palette(), ChartBackground(chart_->palette())), kFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const int inset = kFrameWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }

private:
    TChart* chart_;
};

bool IsChartKey(const QKeyEvent& key)
{
    // Ctrl+plus, Ctrl+minus and Ctrl+0 scale the whole window.
    if (IsViewScaleKey(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Home:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}

}  // namespace

TChartKeyboard::TChartKeyboard(TChart* chart, QWidget* fallback)
    : QObject(chart), chart_(chart), fallback_(fallback), frame_(new TFocusFrame(chart))
{
    // A click gives the chart the focus; Tab passes it by, as it always has.
    chart->setFocusPolicy(Qt::ClickFocus);
    chart->installEventFilter(this);

    QWidget* window = chart->window();
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), window);
    connect(f6, &QShortcut::activated, this, &TChartKeyboard::toggleChartFocus);
    // Where the platform does not turn the menu key into a request for a
    // menu itself, and for keyboards without that key.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* menuKey = new QShortcut(keys, window);
        connect(menuKey, &QShortcut::activated, this, &TChartKeyboard::openMenuOfFocus);
    }

    // The control that the chart took the focus from gets it back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == chart_ && old != nullptr && old != chart_ && old->window() == chart_->window())
            cameFrom_ = old;
    });
}

void TChartKeyboard::toggleChartFocus()
{
    if (chart_->hasFocus())
        leaveChart();
    else
        chart_->setFocus(Qt::ShortcutFocusReason);
}

void TChartKeyboard::leaveChart()
{
    QWidget* target = cameFrom_;
    if (target == nullptr || !target->isVisible() || !target->isEnabled())
        target = fallback_;
    if (target != nullptr)
        target->setFocus(Qt::ShortcutFocusReason);
}

bool TChartKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != chart_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Ahead of the chart's own handling, where Tab would leave it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsChartKey(*key))
            return chartKey(*key);
        break;
    }
    case QEvent::ContextMenu:
        // The mouse's menu opens on the right button's release (a drag
        // pans); the keyboard's at the highlighted mark.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
            break;
        chart_->openMenuAtHighlight();
        return true;
    case QEvent::FocusIn:
        frame_->setGeometry(chart_->rect());
        frame_->raise();
        frame_->show();
        break;
    case QEvent::FocusOut:
        // The chart's own menu keeps the frame and the highlight.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            frame_->hide();
            const bool highlighted = chart_->highlightedMinimum() != 0;
            chart_->highlightMinimum(0);
            chart_->hideReadout();
            if (highlighted)
                AnnounceChartName(*chart_);
        }
        break;
    case QEvent::Resize: frame_->setGeometry(chart_->rect()); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool TChartKeyboard::chartKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (IsViewScaleKey(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        if (!plain)
            return false;
        leaveChart();
        return true;
    case Qt::Key_Left: pan(-kKeyPanShare, 0); return true;
    case Qt::Key_Right: pan(kKeyPanShare, 0); return true;
    case Qt::Key_Up: pan(0, kKeyPanShare); return true;
    case Qt::Key_Down: pan(0, -kKeyPanShare); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoom(1 / kKeyZoomFactor); return true;
    case Qt::Key_Minus: zoom(kKeyZoomFactor); return true;
    case Qt::Key_Home:
        chart_->showAll();
        AnnounceChartView(*chart_);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a click on the mark: the highlighted minimum's trace.
        if (!plain || chart_->minimumMarks().find(chart_->highlightedMinimum()) == nullptr)
            return false;
        emit chart_->traceRequested(chart_->highlightedMinimum());
        return true;
    case Qt::Key_Tab:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        stepMinimum(modifiers & Qt::ShiftModifier ? -1 : 1);
        return true;
    case Qt::Key_Backtab:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        stepMinimum(-1);
        return true;
    default: return false;
    }
}

void TChartKeyboard::pan(double right, double up)
{
    chart_->xAxis->moveRange(chart_->xAxis->range().size() * right);
    chart_->yAxis->moveRange(chart_->yAxis->range().size() * up);
    chart_->hideReadout();
    chart_->replot(QCustomPlot::rpQueuedReplot);
    AnnounceChartView(*chart_);
}

void TChartKeyboard::zoom(double factor)
{
    // Around the highlighted mark where it is in view, else the view's middle.
    double x = chart_->xAxis->range().center(), y = chart_->yAxis->range().center();
    if (chart_->markPosition(chart_->highlightedMinimum())) {
        const TMinimumMark* mark = chart_->minimumMarks().find(chart_->highlightedMinimum());
        x = mark->x;
        y = mark->y;
    }
    const QCPRange xBefore = chart_->xAxis->range(), yBefore = chart_->yAxis->range();
    chart_->xAxis->scaleRange(factor, x);
    chart_->yAxis->scaleRange(factor, y);
    if (factor > 1) {
        WidenIfZoomOutStuck(*chart_->xAxis, xBefore);
        WidenIfZoomOutStuck(*chart_->yAxis, yBefore);
    }
    chart_->hideReadout();
    chart_->replot(QCustomPlot::rpQueuedReplot);
    AnnounceChartView(*chart_);
}

void TChartKeyboard::stepMinimum(int direction)
{
    const auto& minima = chart_->minima();
    if (minima.isEmpty()) {
        chart_->showReadout(kNoMinima);
        return;
    }
    const TMinimumMark* highlighted = chart_->minimumMarks().find(chart_->highlightedMinimum());
    qsizetype index = highlighted != nullptr ? highlighted - minima.constData() : -1;
    // From none to the first (or the last); past the end round again.
    index = index < 0 ? (direction > 0 ? 0 : minima.size() - 1) : (index + direction + minima.size()) % minima.size();
    const TMinimumMark& mark = minima[index];
    chart_->highlightMinimum(mark.number);
    // A mark outside the view brings the view to it, at the same scale.
    if (!chart_->xAxis->range().contains(mark.x) || !chart_->yAxis->range().contains(mark.y)) {
        chart_->xAxis->setRange(mark.x, chart_->xAxis->range().size(), Qt::AlignCenter);
        chart_->yAxis->setRange(mark.y, chart_->yAxis->range().size(), Qt::AlignCenter);
        chart_->replot(QCustomPlot::rpQueuedReplot);
    }
    chart_->showReadout(chart_->minimumToolTip(mark.number));
    AnnounceChartName(*chart_);
}

void TChartKeyboard::openMenuOfFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return;
    // As the menu key does: the menu opens at the caret, or in the middle of
    // a control that has none.
    const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint at = caret.isValid() ? caret.center() : focus->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
    QApplication::sendEvent(focus, &event);
}

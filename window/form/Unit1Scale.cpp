// The window's scaled view: Ctrl+plus, Ctrl+minus and Ctrl+0 (and the same
// entries in the chart's menu) scale every control, its font and the chart
// by steps of 125 % from the layout's 100 % up to 300 %; a window made
// larger, maximized say, scales the view to the largest size that fits it.
// The scale lasts for the session only.
#include "Unit1.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include "Chart.h"
#include "HandlerBinding.h"
#include "ScreenFit.h"
#include "SearchTraces.h"
#include "ShowCheck.h"
#include "TruthOverlay.h"
#include "ViewScale.h"

namespace {
// How long the scale shows in the window after a change.
constexpr int kScaleNoteMilliseconds = 1500;
// A window larger than the chosen scale's by less than this keeps it: the
// window's size is the scaled one rounded to whole pixels.
constexpr double kFitSlack = 0.005;
}  // namespace

void TForm1::createScale()
{
    ViewScale = new TViewScale(Contents);
    connect(ViewScale, &TViewScale::scaled, Chart1, &TChart::setViewScale);
    connect(ViewScale, &TViewScale::scaled, SearchTraces, &TSearchTraces::setViewScale);

    const auto command = [this](const QString& text, const QString& name, const QList<QKeySequence>& keys,
                                void (TForm1::*zoom)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, Bind([this, zoom] { (this->*zoom)(); }));
        addAction(action);
        return action;
    };
    ZoomInAction = command(QStringLiteral("Крупнее"), QStringLiteral("ZoomInAction"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                           &TForm1::zoomIn);
    ZoomOutAction = command(QStringLiteral("Мельче"), QStringLiteral("ZoomOutAction"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &TForm1::zoomOut);
    ZoomResetAction = command(QStringLiteral("Обычный размер"), QStringLiteral("ZoomResetAction"),
                              {QKeySequence(Qt::CTRL | Qt::Key_0)}, &TForm1::zoomReset);

    ShowCheck = new TShowCheck(this);
    connect(ShowCheck, &TShowCheck::changed, this, [this](bool shown) {
        Truth->setShown(shown);
        SearchTraces->setAccuracyShown(shown);
    });
    Chart1->addMenuActions({ZoomInAction, ZoomOutAction, ZoomResetAction});
    Chart1->addMenuActions({ShowCheck->action()});
    // The chart's menu, a window of its own, at the window's scale.
    connect(Chart1->contextMenu(), &QMenu::aboutToShow, this, [this] { FollowViewScale(Chart1->contextMenu()); });

    ScaleNote = new QLabel(this);
    ScaleNote->setObjectName(QStringLiteral("ScaleNote"));
    ScaleNote->setAlignment(Qt::AlignCenter);
    ScaleNote->setAutoFillBackground(true);
    ScaleNote->setFrameShape(QFrame::Box);
    QFont noteFont = font();
    noteFont.setPixelSize(28);
    noteFont.setBold(true);
    ScaleNote->setFont(noteFont);
    ScaleNote->hide();
}

void TForm1::withdrawCheck()
{
    ShowCheck->withdraw();
}

double TForm1::viewScale() const { return ViewScale->scale(); }

QSize TForm1::scaledInnerSize(double scale) const
{
    const QSize layout = QSize(kFormWidth, kFormHeight) - frame_;
    return {ScaledLength(layout.width(), scale), ScaledLength(layout.height(), scale)};
}

void TForm1::applyScale()
{
    if (ViewScale == nullptr)
        return;
    const QSize inner = size();
    const double fit = FittingViewScale(inner, scaledInnerSize(1.0));
    const double scale = fit > chosenScale_ + kFitSlack ? fit : chosenScale_;
    if (scale != ViewScale->scale()) {
        ViewScale->setScale(scale);
        fitCaptions();
    }
    // Where the window is larger than the view in one direction, the view
    // stands in its middle.
    const QSize page = scaledInnerSize(scale);
    const int left = std::max(0, (inner.width() - page.width()) / 2);
    const int top = std::max(0, (inner.height() - page.height()) / 2);
    layout()->setContentsMargins(left, top, 0, 0);
    layout()->activate();
}

void TForm1::resizeToScale()
{
    if (isMaximized() || isFullScreen())
        showNormal();
    const QRect wanted(frameGeometry().topLeft(), scaledInnerSize(chosenScale_) + frame_);
    QScreen* screen = this->screen();
    const QRect place = screen != nullptr ? FitOnScreen(wanted, screen->availableGeometry()) : wanted;
    resize(place.size() - frame_);
    move(place.topLeft());
}

void TForm1::zoomIn()
{
    chosenScale_ = ViewScaleUp(ViewScale->scale());
    if (!isMaximized() && !isFullScreen())
        resizeToScale();
    applyScale();
    showScaleNote();
}

void TForm1::zoomOut()
{
    chosenScale_ = ViewScaleDown(ViewScale->scale());
    resizeToScale();
    applyScale();
    showScaleNote();
}

void TForm1::zoomReset()
{
    chosenScale_ = kLeastViewScale;
    resizeToScale();
    applyScale();
    showScaleNote();
}

void TForm1::showScaleNote()
{
    ScaleNote->setText(QStringLiteral("Масштаб %1 %").arg(std::lround(ViewScale->scale() * 100)));
    ScaleNote->adjustSize();
    ScaleNote->resize(ScaleNote->width() + 32, ScaleNote->height() + 16);
    ScaleNote->move((width() - ScaleNote->width()) / 2, (height() - ScaleNote->height()) / 2);
    ScaleNote->raise();
    ScaleNote->show();
    // Each change shows the note its full time.
    auto* timer = ScaleNote->findChild<QTimer*>();
    if (timer == nullptr) {
        timer = new QTimer(ScaleNote);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, ScaleNote, &QWidget::hide);
    }
    timer->start(kScaleNoteMilliseconds);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyScale();
}

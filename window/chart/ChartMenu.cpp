// The chart's menu and what it hands on: its picture to a file (PNG or
// PDF, written whole or not at all) and to the clipboard, the minima to the
// clipboard, and the whole view.
#include "Chart.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>

#include "Application.h"
#include "HandlerBinding.h"
#include "MessageBoxes.h"
#include "ResultList.h"
#include "SaveDialog.h"
#include "ViewScale.h"

void TChart::createMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ChartMenu"));
    // Shown only on a mark, at the top.
    traceAction_ = new QAction(menu_);
    traceAction_->setObjectName(QStringLiteral("TraceAction"));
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

void TChart::enableCopyMinima()
{
    // Some line of the list holds a character: the text copied is not empty.
    copyMinimaAction_->setEnabled(list_ != nullptr && list_->hasText());
}

std::optional<QPoint> TChart::markPosition(int number) const
{
    const TMinimumMark* mark = minimumMarks().find(number);
    if (mark == nullptr)
        return std::nullopt;
    const QPoint at(qRound(xAxis->coordToPixel(mark->x)), qRound(yAxis->coordToPixel(mark->y)));
    if (!axisRect()->rect().contains(at))
        return std::nullopt;
    return at;
}

void TChart::openMenuAtHighlight()
{
    const int number = highlightedMinimum();
    popupMenu(markPosition(number).value_or(axisRect()->center()), minimumMarks().find(number) ? number : 0);
    for (QAction* action : menu_->actions()) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
            menu_->setActiveAction(action);
            break;
        }
    }
}

void TChart::openMenu(const QPoint& pos)
{
    popupMenu(pos, minimumAt(pos));
}

void TChart::popupMenu(const QPoint& pos, int number)
{
    hideReadout();
    enableCopyMinima();
    // On a mark, the menu begins with the trace of its minimum.
    menuMinimum_ = number;
    traceAction_->setText(QStringLiteral("Ход поиска минимума %1…").arg(menuMinimum_));
    menu_->removeAction(traceAction_);
    menu_->removeAction(traceSeparator_);
    if (menuMinimum_ != 0) {
        QAction* first = menu_->actions().value(0);
        menu_->insertAction(first, traceAction_);
        menu_->insertAction(first, traceSeparator_);
    }
    menu_->popup(mapToGlobal(pos));
}

bool TChart::saveImage(const QString& fileName, bool pdf)
{
    // The picture as it stands, without the readout that follows the mouse.
    hideReadout();
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    // The file dialog adds the chosen format's suffix only to a name without
    // a dot: "График v1.2" with PDF chosen is still a PDF.
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        pdf = true;
    else if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        pdf = false;
    if (!(pdf ? writePdf(picture) : captioned(toPixmap()).save(&picture, "PNG")))
        return false;
    return WriteWhole(fileName, picture.data());
}

namespace {
// The caption's line: its height and the rectangle it takes under a picture
// `width` wide whose plot ends at `top`.
int CaptionHeight(const QFontMetrics& metrics)
{
    return metrics.height() + 8;
}
}  // namespace

QPixmap TChart::captioned(const QPixmap& plot) const
{
    if (imageCaption_.isEmpty())
        return plot;
    const qreal ratio = plot.devicePixelRatio();
    const QSize size = plot.deviceIndependentSize().toSize();
    const QFontMetrics metrics(font());
    QPixmap whole(QSize(size.width(), size.height() + CaptionHeight(metrics)) * ratio);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::white);
    QPainter painter(&whole);
    painter.drawPixmap(0, 0, plot);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(6, size.height(), size.width() - 12, CaptionHeight(metrics)),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(imageCaption_, Qt::ElideRight, size.width() - 12));
    return whole;
}

bool TChart::writePdf(QIODevice& device)
{
    // A page of the chart's size in points, drawn as vectors.
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("goldmin"));
    writer.setTitle(ProposedImageName());
    // The chart's fonts in points resolve against the device's resolution,
    // and the page maps the chart's pixels onto itself: at the screen's
    // resolution text keeps its size beside the lines (at the writer's own
    // 1200 dpi it came out twelve times too large).
    writer.setResolution(logicalDpiY());
    const QRect area = viewport();
    // The caption's line below the plot, in the saved file only.
    const int caption = imageCaption_.isEmpty() ? 0 : CaptionHeight(QFontMetrics(font()));
    const QSize pageSize(area.width(), area.height() + caption);
    writer.setPageLayout(QPageLayout(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point,
                                     QMarginsF(0, 0, 0, 0)));
    QCPPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setWindow(QRect(area.topLeft(), pageSize));
    const QColor background = mBackgroundBrush.color();
    if (mBackgroundBrush.style() != Qt::NoBrush && background != Qt::white && background.alpha() > 0)
        painter.fillRect(area, mBackgroundBrush);
    draw(&painter);
    if (caption > 0) {
        painter.setFont(font());
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font());
        painter.drawText(QRect(6, area.bottom() + 1, area.width() - 12, caption), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(imageCaption_, Qt::ElideRight, area.width() - 12));
    }
    return painter.end();
}

void TChart::saveImageAs()
{
    QString chosenSuffix;
    const QString fileName = AskImageFileName(window(), saveFolder_, &chosenSuffix);
    if (fileName.isEmpty())
        return;
    if (!saveImage(fileName, chosenSuffix == QStringLiteral("pdf")))
        ShowMessage(QStringLiteral("Не удалось сохранить график в файл\r%1").arg(QDir::toNativeSeparators(fileName)));
}

void TChart::copyImage()
{
    hideReadout();
    QApplication::clipboard()->setPixmap(toPixmap());
}

void TChart::copyMinima()
{
    if (list_ == nullptr) {
        QApplication::clipboard()->setText(QString());
        return;
    }
    // A list of millions of lines takes seconds to copy: the text is built a
    // slice at a time, the window handling its events in between (not the
    // user's input, which could change the list meanwhile). A slice ends
    // after a few hundredths of a second, whatever the machine's speed.
    // Where the whole would take over half a second, a dialog shows how far
    // it has got and lets the user stop it; it keeps the window from its
    // input.
    constexpr int kChunkLines = 1000;
    constexpr qint64 kSliceMilliseconds = 40;
    constexpr qint64 kDialogAfterMilliseconds = 500;
    const qint64 lines = list_->lineCount();
    // Below this many lines the copy takes a tenth of a second or so: at
    // once, as it always was.
    constexpr qint64 kSlicedFrom = 100000;
    if (lines < kSlicedFrom) {
        QApplication::clipboard()->setText(minimaText());
        return;
    }
    QString text;
    text.reserve(list_->minimaTextSize());
    QElapsedTimer spent;
    spent.start();
    std::unique_ptr<QProgressDialog> dialog;
    // The dialog takes the focus while it is open; the control that had it
    // gets it back.
    std::optional<TKeptFocus> focus;
    bool stopped = false;
    qint64 done = 0;
    QElapsedTimer slice;
    slice.start();
    for (int line = 0; line < lines;) {
        line = list_->appendMinimaLines(line, kChunkLines, text);
        done += kChunkLines;
        if (line >= lines)
            break;
        if (slice.elapsed() < kSliceMilliseconds)
            continue;
        if (!dialog && spent.elapsed() * lines > kDialogAfterMilliseconds * done) {
            focus.emplace();
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("Копирование минимумов…"),
                                                       QStringLiteral("Отмена"), 0, 100, window());
            dialog->setWindowTitle(ApplicationTitle());
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setMinimumDuration(0);
            FollowViewScale(dialog.get());
            dialog->show();
            CentreOnScreen(dialog.get());
        }
        if (dialog) {
            // A modal dialog handles the events itself when its value changes.
            const int percent = static_cast<int>(100 * done / std::max<qint64>(lines, 1));
            if (percent != dialog->value())
                dialog->setValue(percent);
            else
                QCoreApplication::processEvents();
            if (dialog->wasCanceled() || !dialog->isVisible()) {
                stopped = true;
                break;
            }
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        slice.restart();
    }
    if (dialog) {
        dialog->hide();
        dialog.reset();
        focus->Restore();
        // The window is active again before the handler returns.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The menu that chose the copy closed while the slices were built: the
    // window it closed over is active again, as after a copy at once.
    if (QApplication::activeWindow() != window() && QApplication::activeModalWidget() == nullptr)
        QApplication::setActiveWindow(window());
    // Stopped, the copy leaves the clipboard as it was.
    if (!stopped)
        QApplication::clipboard()->setText(text);
}

// The trace's window at the main window's scale: its plots, and what was
// measured with its font (the table's columns and rows, the slider's count).
#include "SearchTrace.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <qcustomplot.h>

#include "PlotScale.h"
#include "ViewScale.h"

namespace {
// A word-wrapped label's least height follows its width and font: in a
// splitter's pane, which asks no height for a width, the label would
// otherwise be squeezed under the table above it once the pane is at its
// least (a large font, a small screen).
class TWrappedHeight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (label != nullptr && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
            // A label's height for a width is never below its least.
            const int least = label->minimumHeight();
            label->setMinimumHeight(0);
            const int wanted = label->heightForWidth(label->width());
            label->setMinimumHeight(least);
            if (wanted != least)
                label->setMinimumHeight(wanted);
        }
        return false;
    }
};
}  // namespace

void TSearchTraceWindow::keepExplanationsWhole()
{
    explanations_->installEventFilter(new TWrappedHeight(explanations_));
}

void TSearchTraceWindow::setViewScale(double scale)
{
    if (scale == viewScale_)
        return;
    viewScale_ = scale;
    // The table's headers keep a font of their own, not the window's.
    for (QHeaderView* header : {table_->horizontalHeader(), table_->verticalHeader()})
        header->setFont(scale == 1.0 ? QFont() : table_->font());
    table_->verticalHeader()->setDefaultSectionSize(ScaledLength(ownRowHeight_, scale));
    table_->resizeColumnsToContents();
    keepTenRows();
    fitSliderLabel();
    ScalePlot(*picture_, scale);
    ScalePlot(*widths_, scale);
    picture_->replot(QCustomPlot::rpQueuedReplot);
    widths_->replot(QCustomPlot::rpQueuedReplot);
}

void TSearchTraceWindow::keepTenRows()
{
    // At least ten rows in view, wherever the window is made smaller.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             10 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() +
                             table_->horizontalScrollBar()->sizeHint().height());
}

void TSearchTraceWindow::fitSliderLabel()
{
    sliderLabel_->setMinimumWidth(sliderLabel_->fontMetrics().horizontalAdvance(QStringLiteral("0000 из 0000")));
}

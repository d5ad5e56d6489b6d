// Taking a trace away: its table to the clipboard and as CSV, and the
// protocol as PDF, each written whole or not at all.
#include "SearchTrace.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <qcustomplot.h>

#include "MessageBoxes.h"
#include "PassTableModel.h"
#include "PlotScale.h"
#include "ProtocolPages.h"
#include "TraceExplanations.h"
#include "SaveDialog.h"
#include "TraceTexts.h"

void TSearchTraceWindow::copyTable()
{
    QApplication::clipboard()->setText(model_->tabSeparated());
}

bool TSearchTraceWindow::saveCsv(const QString& fileName) const
{
    return WriteWhole(fileName, model_->csv().toUtf8());
}

QString TSearchTraceWindow::askFileName(const QString& title, const QString& filter, const QString& suffix)
{
    return AskSaveFileName(this,
                           {title, {filter}, {suffix}, QStringLiteral("Ход поиска минимума %1").arg(number_),
                            QStringLiteral("SaveTraceDialog"), QStandardPaths::DocumentsLocation},
                           saveFolder_);
}

void TSearchTraceWindow::saveCsvAs()
{
    const QString fileName =
        askFileName(QStringLiteral("Сохранить таблицу проходов"), QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral("csv"));
    if (!fileName.isEmpty() && !saveCsv(fileName))
        ShowMessage(QStringLiteral("Не удалось сохранить таблицу в файл\r%1").arg(QDir::toNativeSeparators(fileName)));
}

void TSearchTraceWindow::saveProtocolAs()
{
    const QString fileName =
        askFileName(QStringLiteral("Сохранить протокол"), QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!fileName.isEmpty() && !saveProtocol(fileName))
        ShowMessage(QStringLiteral("Не удалось сохранить протокол в файл\r%1").arg(QDir::toNativeSeparators(fileName)));
}

bool TSearchTraceWindow::saveProtocol(const QString& fileName)
{
    // A protocol not written whole (a full disk, a limit on the file's size)
    // is a failed save that leaves no file behind.
    QBuffer protocol;
    protocol.open(QIODevice::WriteOnly);
    return writeProtocol(protocol) && WriteWhole(fileName, protocol.data());
}

bool TSearchTraceWindow::writeProtocol(QIODevice& device)
{
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("goldmin"));
    writer.setTitle(kTraceTitle.arg(number_));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    TProtocolPages pages(writer, painter);
    writeProtocolPages(pages);
    return painter.end();
}

void TSearchTraceWindow::writeProtocolPages(TProtocolPages& pages, bool withInputs)
{
    const double pt = pages.pixelsPerPoint();
    pages.title(kTraceTitle.arg(number_));
    if (withInputs)
        pages.body(QStringLiteral("Функция f(x) = e^x/x^3 − 30·cos x. Исходные данные: интервал [%1; %2], шаг поиска %3, "
                                  "погрешность %4, шаг таблицы %5.")
                       .arg(run_.a, run_.b, run_.h, run_.eps, run_.tableStep));
    pages.heading(QStringLiteral("Скобка"));
    pages.body(bracketText());
    if (accuracyShown_) {
        pages.heading(QStringLiteral("Насколько близко"));
        pages.body(accuracyText());
    }

    // The picture of the chosen pass and the widths, side by side.
    const int pictureHeight = static_cast<int>(210 * pt);
    pages.picture(pictureHeight, [&](const QRect& area) {
        QPainter& painter = *pages.painter();
        // The page has the plots' own look, whatever the window's scale.
        ScalePlot(*picture_, 1.0);
        ScalePlot(*widths_, 1.0);
        const int half = area.width() / 2 - static_cast<int>(4 * pt);
        // Both plots drawn at a size in points as on the screen, scaled onto
        // the page; drawn larger, and so scaled down more, where the
        // picture's title is wider than the half page, since a plot cuts its
        // title off at its edges.
        double enlarge = 1;
        if (auto* title = qobject_cast<QCPTextElement*>(picture_->plotLayout()->element(0, 0))) {
            const QFontMetrics metrics(title->font());
            for (const QString& line : title->text().split(QLatin1Char('\n')))
                enlarge = std::max(enlarge, (metrics.horizontalAdvance(line) + 24) / (half / pt));
        }
        const auto drawPlot = [&](QCustomPlot* plot, int left) {
            const QSize size(static_cast<int>(half / pt * enlarge), static_cast<int>(area.height() / pt * enlarge));
            const QPixmap pixmap = plot->toPixmap(size.width(), size.height(), 3.0 / enlarge);
            painter.drawPixmap(QRect(left, area.top(), half, area.height()), pixmap);
        };
        drawPlot(picture_, area.left());
        drawPlot(widths_, area.right() + 1 - half);
        ScalePlot(*picture_, viewScale_);
        ScalePlot(*widths_, viewScale_);
    });

    // The table with what its rows do not say.
    pages.heading(QStringLiteral("Проходы золотого сечения"));
    pages.body(TraceLegend());
    QVector<QStringList> rows;
    QSet<int> shaded;
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStringList texts = model_->rowTexts(row);
        if (row == model_->xminRow())
            texts = QStringList{QStringLiteral("xmin"), QStringLiteral(" = (lo + hi)/2 = ") + texts.value(1)};
        if (model_->reordered(row))
            shaded.insert(row);
        rows.push_back(texts);
    }
    pages.table(model_->headerTexts(), rows, {model_->xminRow()}, shaded);
    for (const QString& explanation : TraceExplanations(trace_))
        pages.body(explanation);
}

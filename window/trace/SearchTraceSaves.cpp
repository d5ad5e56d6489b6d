// Taking a trace away: its table to the clipboard and as CSV, and the
// protocol as PDF, each written whole or not at all.
#include "SearchTrace.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>

#include <qcustomplot.h>

#include "MessageBoxes.h"
#include "PassTableModel.h"
#include "ProtocolTable.h"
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
    const QRect page = painter.viewport();
    const double pt = writer.resolution() / 72.0;  // device pixels per point
    int y = 0;
    const auto newPage = [&] {
        writer.newPage();
        y = 0;
    };
    // A block of text lines, wrapped to the page's width.
    const auto paragraph = [&](const QString& text, const QFont& font) {
        painter.setFont(font);
        const QRect bounds =
            painter.boundingRect(QRect(0, 0, page.width(), page.height()), Qt::TextWordWrap, text);
        if (y + bounds.height() > page.height() && y > 0)
            newPage();
        painter.drawText(QRect(0, y, page.width(), bounds.height()), Qt::TextWordWrap, text);
        y += bounds.height() + static_cast<int>(6 * pt);
    };

    paragraph(kTraceTitle.arg(number_), ProtocolFont(16, true));
    paragraph(QStringLiteral("Функция f(x) = e^x/x^3 − 30·cos x. Исходные данные: интервал [%1; %2], шаг поиска %3, "
                             "погрешность %4, шаг таблицы %5.")
                  .arg(run_.a, run_.b, run_.h, run_.eps, run_.tableStep),
              ProtocolFont(10));
    paragraph(QStringLiteral("Скобка"), ProtocolFont(12, true));
    paragraph(bracketText(), ProtocolFont(9));
    if (accuracyShown_) {
        paragraph(QStringLiteral("Насколько близко"), ProtocolFont(12, true));
        paragraph(accuracyText(), ProtocolFont(9));
    }

    // The picture of the chosen pass and the widths, side by side.
    const int pictureHeight = static_cast<int>(210 * pt);
    if (y + pictureHeight > page.height())
        newPage();
    const int half = page.width() / 2 - static_cast<int>(4 * pt);
    // Both plots drawn at a size in points as on the screen, scaled onto the
    // page; drawn larger, and so scaled down more, where the picture's title
    // is wider than the half page, since a plot cuts its title off at its
    // edges.
    double enlarge = 1;
    if (auto* title = qobject_cast<QCPTextElement*>(picture_->plotLayout()->element(0, 0))) {
        const QFontMetrics metrics(title->font());
        for (const QString& line : title->text().split(QLatin1Char('\n')))
            enlarge = std::max(enlarge, (metrics.horizontalAdvance(line) + 24) / (half / pt));
    }
    const auto drawPlot = [&](QCustomPlot* plot, int left) {
        const QSize size(static_cast<int>(half / pt * enlarge), static_cast<int>(pictureHeight / pt * enlarge));
        const QPixmap pixmap = plot->toPixmap(size.width(), size.height(), 3.0 / enlarge);
        painter.drawPixmap(QRect(left, y, half, pictureHeight), pixmap);
    };
    drawPlot(picture_, 0);
    drawPlot(widths_, page.width() - half);
    y += pictureHeight + static_cast<int>(8 * pt);

    // The table, over as many pages as it needs, its header on each.
    const QStringList headers = model_->headerTexts();
    QVector<QStringList> rows;
    for (int row = 0; row < model_->xminRow(); ++row)
        rows.push_back(model_->rowTexts(row));
    const TProtocolTableLayout table = LayOutProtocolTable(headers, rows, page.width(), &writer);
    const QFont tableFont = ProtocolFont(table.points);
    const QFont headerFont = ProtocolFont(table.points, true);
    const int rowHeight = static_cast<int>(QFontMetrics(tableFont, &writer).height() * 1.25);
    const QVector<int>& widths = table.widths;
    const int gap = table.gap;
    const auto drawRow = [&](const QStringList& texts, const QFont& font) {
        painter.setFont(font);
        int x = 0;
        for (int column = 0; column < texts.size(); ++column) {
            // The last text of a short row takes the rest of the line.
            const bool rest = column + 1 == texts.size() && texts.size() < widths.size();
            const int w = rest ? page.width() - x : widths[column];
            painter.drawText(QRect(x, y, w - gap, rowHeight),
                             (rest ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texts[column]);
            x += w;
        }
        y += rowHeight;
    };
    const auto header = [&] {
        drawRow(headers, headerFont);
        painter.drawLine(0, y, page.width(), y);
    };
    if (y + 3 * rowHeight > page.height())
        newPage();
    paragraph(QStringLiteral("Проходы золотого сечения"), ProtocolFont(12, true));
    header();
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (y + rowHeight > page.height()) {
            newPage();
            header();
        }
        QStringList texts = model_->rowTexts(row);
        if (row == model_->xminRow())
            texts = QStringList{QStringLiteral("xmin"), QStringLiteral(" = (lo + hi)/2 = ") + texts.value(1)};
        drawRow(texts, row == model_->xminRow() ? headerFont : tableFont);
    }
    return painter.end();
}

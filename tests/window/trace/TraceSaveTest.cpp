// The search trace written out: copy and CSV give the table's rows, the
// protocol as PDF, and a save that cannot be written whole.

#include "Form1Fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "PassTableModel.h"
#include "PdfPages.h"
#include "ProtocolTable.h"
#include "SearchTrace.h"
#include "SearchTraceFixture.h"
#include "SearchTraces.h"
#include "TraceExplanations.h"

namespace {

TEST_F(SearchTraceTest, CopyAndCsvGiveTheTablesRows)
{
    // State: the trace of minimum 2 open.  Action: «Копировать таблицу»;
    // «Сохранить CSV…» through the file dialog.  Expected: the header and
    // the rows as the table shows them, tab-separated; the same in the CSV,
    // separated by ';' beside the decimal comma.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    const TPassTableModel& model = *window->model();
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CopyTable")), Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), model.rowCount() + 1);
    EXPECT_EQ(copied[0].split(QLatin1Char('\t')), model.headerTexts());
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(copied[row + 1].split(QLatin1Char('\t')), model.rowTexts(row));
        for (int column = 0; column < model.rowTexts(row).size(); ++column) {
            EXPECT_EQ(model.rowTexts(row)[column], model.index(row, column).data().toString());
        }
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString proposed;
    saveThrough(window, "SaveCsv", folder.filePath(QStringLiteral("passes.csv")), &proposed);
    EXPECT_EQ(proposed, Text("Ход поиска минимума 2.csv"));
    QFile file(folder.filePath(QStringLiteral("passes.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The rows, then the explanations as comment rows.
    const QStringList explanations = TraceExplanations(window->trace());
    ASSERT_EQ(lines.size(), model.rowCount() + 1 + explanations.size());
    for (int i = 0; i < explanations.size(); ++i)
        EXPECT_EQ(lines[model.rowCount() + 1 + i], QStringLiteral("# ") + explanations[i]);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields = lines[row + 1].split(QLatin1Char(';'));
        // The kept part "[x1; hi]" holds the separator: quoted, split apart.
        if (row > 0 && row < model.xminRow()) {
            ASSERT_GE(fields.size(), TPassTableModel::Kept + 2);
            fields[TPassTableModel::Kept] += QLatin1Char(';') + fields.takeAt(TPassTableModel::Kept + 1);
            fields[TPassTableModel::Kept].remove(QLatin1Char('"'));
        }
        EXPECT_EQ(fields, model.rowTexts(row));
    }
}

TEST_F(SearchTraceTest, TheProtocolIsWrittenAsPdf)
{
    // State: traces of the start run and of eps = 0.  Action: «Сохранить
    // протокол…».  Expected: a PDF; the long table takes more pages.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString proposed;
    saveThrough(window, "SaveProtocol", folder.filePath(QStringLiteral("protocol.pdf")), &proposed);
    EXPECT_EQ(proposed, Text("Ход поиска минимума 2.pdf"));
    const auto pages = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("%PDF-"))
            return -1;
        return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
    };
    EXPECT_GE(pages(folder.filePath(QStringLiteral("protocol.pdf"))), 1);

    run({nullptr, nullptr, nullptr, "0"});
    window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->saveProtocol(folder.filePath(QStringLiteral("long.pdf"))));
    EXPECT_GE(pages(folder.filePath(QStringLiteral("long.pdf"))), 2);
    // Its pages as a reader sees them: every word on the page at 8 pt or
    // more, the legend and the explanations below the table.
    KeepForLooking(folder.filePath(QStringLiteral("long.pdf")), QStringLiteral("protocol-eps0.pdf"));
    QTemporaryDir pictures;
    ExpectReadablePages(folder.filePath(QStringLiteral("long.pdf")), pictures.path(), 12);
    const QString text = AllText(folder.filePath(QStringLiteral("long.pdf")));
    for (const char* expected : {"Обозначения:", "Почему", "прохода 87", "⚠", "Один", "Столбцы"})
        EXPECT_TRUE(text.contains(Text(expected))) << expected;
    EXPECT_FALSE(window->saveProtocol(folder.filePath(QStringLiteral("no/such/folder/x.pdf"))));
}

TEST_F(SearchTraceTest, TheProtocolsTableWritesEveryNumberWholeAtEightPoints)
{
    // State: the trace of minimum 2 after an eps = 0 run: numbers of up to 21
    // digits, too wide together for a page at 8 pt.  Action: the table laid
    // out for the protocol's page (A4 across, 300 dpi).  Expected: 8 pt, no
    // smaller; the columns in groups, each beginning with the pass, every
    // column in one group, each group within the page; every header and cell
    // within its column, beside its gap. A table of short texts is one group.
    run({nullptr, nullptr, nullptr, "0"});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    const TPassTableModel& model = *window->model();
    QVector<QStringList> rows;
    for (int row = 0; row < model.xminRow(); ++row)
        rows.push_back(model.rowTexts(row));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter page(&buffer);
    page.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                   QPageLayout::Millimeter));
    page.setResolution(300);

    const auto expectFits = [&](const QStringList& headers, const QVector<QStringList>& cells) {
        const TProtocolTableLayout layout = LayOutProtocolTable(headers, cells, page.width(), &page);
        EXPECT_EQ(layout.points, 8);
        const QFontMetrics headerMetrics(ProtocolFont(layout.points, true), &page);
        const QFontMetrics cellMetrics(ProtocolFont(layout.points), &page);
        QVector<int> seen(headers.size(), 0);
        for (const QVector<int>& group : layout.groups) {
            EXPECT_EQ(group.value(0, -1), 0);
            int total = 0;
            for (int column : group) {
                ++seen[column];
                const int room = layout.widths[column] - layout.gap;
                EXPECT_LE(headerMetrics.horizontalAdvance(headers[column]), room) << headers[column].toStdString();
                for (const QStringList& row : cells)
                    EXPECT_LE(cellMetrics.horizontalAdvance(row[column]), room) << row[column].toStdString();
                total += layout.widths[column];
            }
            EXPECT_LE(total, page.width());
        }
        for (int column = 1; column < headers.size(); ++column)
            EXPECT_EQ(seen[column], 1) << column;
        return layout.groups.size();
    };
    EXPECT_EQ(expectFits(model.headerTexts(), rows), 2);
    EXPECT_EQ(expectFits({Text("Проход"), Text("lo")}, {{Text("0"), Text("0,2")}, {Text("1"), Text("0,25")}}), 1);
}

TEST_F(SearchTraceTest, ASaveThatCannotBeWrittenWholeLeavesNoFile)
{
    // State: the trace of minimum 2 after an eps = 0 run (a long table);
    // files may grow to 2000 bytes only.  Action: save the CSV and the
    // protocol; then the same without the limit.  Expected: both saves
    // fail and leave nothing in the folder (no part of a file, no temporary
    // file); without the limit both are written, larger than the limit.
    run({nullptr, nullptr, nullptr, "0"});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("passes.csv"));
    const QString pdf = folder.filePath(QStringLiteral("protocol.pdf"));
    {
        const FileSizeLimit limit(2000);
        EXPECT_FALSE(window->saveCsv(csv));
        EXPECT_FALSE(window->saveProtocol(pdf));
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
    ASSERT_TRUE(window->saveCsv(csv));
    ASSERT_TRUE(window->saveProtocol(pdf));
    EXPECT_GT(QFileInfo(csv).size(), 2000);
    EXPECT_GT(QFileInfo(pdf).size(), 2000);
}

}  // namespace

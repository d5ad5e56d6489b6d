// The search trace of a minimum, «Ход поиска: минимум n»: opened from the
// chart's mark, the chart's menu, the list's menu and Ctrl+Enter; its table
// is the golden-section search the scan made; how close xmin is; copy, CSV
// and the PDF protocol; a new run closes the traces.

#include "Form1Fixture.h"

#include <cmath>

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QContextMenuEvent>

#include "ExtendedTesting.h"
#include "FileSizeLimit.h"
#include "FindMinima.h"
#include "PassTableModel.h"
#include "PdfPages.h"
#include "ProtocolTable.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "ShortestDecimal.h"
#include "TraceExplanations.h"

namespace {

// The minima that the scan itself gives for these texts.
std::vector<FoundMinimum> ScanMinima(const char* a, const char* b, const char* h, const char* eps)
{
    std::vector<FoundMinimum> found;
    const char separator = DecimalSeparator();
    FindMinima(StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator),
               StrToFloat(eps, separator), [](const std::string&) {}, {},
               [&](const FoundMinimum& minimum) { found.push_back(minimum); });
    return found;
}

class SearchTraceTest : public Form1Test {
protected:
    // A press with the texts; no box.
    void run(const std::vector<const char*>& texts)
    {
        setTexts(texts);
        ASSERT_TRUE(press().empty());
        form->Chart1->replot();
    }

    TSearchTraceWindow* shown(int number) const
    {
        TSearchTraceWindow* window = form->SearchTraces->window(number);
        return window != nullptr && window->isVisible() ? window : nullptr;
    }

    QPoint markPixel(int number) const
    {
        for (const TMinimumMark& mark : form->Chart1->minima())
            if (mark.number == number)
                return QPoint(qRound(form->Chart1->xAxis->coordToPixel(mark.x)),
                              qRound(form->Chart1->yAxis->coordToPixel(mark.y)));
        return {};
    }

    // A point on the list's line `line` (from 0), in its viewport.
    QPoint onLine(int line) const
    {
        QTextCursor at(form->Memo1->document()->findBlockByNumber(line));
        at.movePosition(QTextCursor::EndOfBlock);
        return form->Memo1->cursorRect(at).center();
    }

    // The list's context menu as the window system asks for it: by a right
    // click on a line, or by the menu key at the caret.
    QMenu* listMenu(const QPoint& at, bool byKey = false)
    {
        QWidget* target = byKey ? static_cast<QWidget*>(form->Memo1) : form->Memo1->viewport();
        QContextMenuEvent event(byKey ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                                target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Closes a trace by Escape, as the user does.
    void closeByEscape(TSearchTraceWindow* window)
    {
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    }

    // Saves through the button's file dialog, typing the name.
    void saveThrough(TSearchTraceWindow* window, const char* buttonName, const QString& fileName, QString* proposed)
    {
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            *proposed = name->text();
            dialog->setDirectory(QFileInfo(fileName).absolutePath());
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QFileInfo(fileName).fileName());
            QTest::mouseClick(save, Qt::LeftButton);
        };
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
    }
};

// Minimum 2 of the start texts: its bracket, 12 passes, the scan's xmin.
void ExpectStartMinimum2(const TSearchTraceWindow& window)
{
    const std::vector<FoundMinimum> scanned = ScanMinima("0,2", "12", "0,001", "0,00001");
    ASSERT_EQ(scanned.size(), 3u);
    EXPECT_EQ(window.windowTitle(), Text("Ход поиска: минимум 2"));
    const GoldenSectionTrace& trace = window.trace();
    EXPECT_TRUE(SameExtended(trace.xLeft, scanned[1].xLeft));
    EXPECT_TRUE(SameExtended(trace.xRight, scanned[1].xRight));
    EXPECT_EQ(trace.Passes(), 12u);
    EXPECT_TRUE(SameExtended(trace.xmin, scanned[1].xmin));
    // The table: the start, 12 passes, the result.
    const TPassTableModel& model = *window.model();
    ASSERT_EQ(model.rowCount(), 14);
    EXPECT_EQ(model.rowTexts(0).value(0), QStringLiteral("0"));
    EXPECT_EQ(model.rowTexts(12).value(0), QStringLiteral("12"));
    EXPECT_EQ(model.rowTexts(12).value(TPassTableModel::WidthAtLeastEps), Text("нет"));
    EXPECT_EQ(model.rowTexts(11).value(TPassTableModel::WidthAtLeastEps), Text("да"));
    EXPECT_EQ(model.rowTexts(13),
              (QStringList{QStringLiteral("xmin"), QString::fromStdString(ShortestDecimal(scanned[1].xmin, ','))}));
    // Numbers read back to the same 80-bit values, with the comma: x − h
    // is the running sum of the centres less 0,001, not 6,245.
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Lo), Text("6,2450000000000001174"));
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Lo), QString::fromStdString(ShortestDecimal(scanned[1].xLeft, ',')));
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Hi), QString::fromStdString(ShortestDecimal(scanned[1].xRight, ',')));
}

TEST_F(SearchTraceTest, OpensFromTheMarkTheChartsMenuTheListsMenuAndTheKey)
{
    // State: the start run done.  Action: a click on mark 2.  Expected: the
    // trace of minimum 2, non-modal, the scan's search on its bracket.
    run({});
    const QCPRange view = form->Chart1->xAxis->range();
    QTest::mouseClick(form->Chart1, Qt::LeftButton, Qt::NoModifier, markPixel(2));
    TSearchTraceWindow* window = shown(2);
    EXPECT_EQ(form->Chart1->xAxis->range(), view);  // a click zooms nowhere
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isModal());
    ExpectStartMinimum2(*window);
    EXPECT_EQ(form->SearchTraces->openCount(), 1);
    closeByEscape(window);

    // Action: a right click on mark 2, the menu's first entry.  Expected:
    // the entry names minimum 2; the same window again.
    QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, markPixel(2));
    QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, markPixel(2));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* first = menu->actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), Text("Ход поиска минимума 2…"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(first).center());
    ASSERT_EQ(shown(2), window);
    closeByEscape(window);
    // Away from the marks the menu has no such entry.
    QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        EXPECT_FALSE(action->text().startsWith(Text("Ход поиска")));
    QTest::keyClick(menu, Qt::Key_Escape);

    // Action: a right click on line 2 of the list, the entry of its menu.
    QTest::mouseClick(form->Memo1->viewport(), Qt::RightButton, Qt::NoModifier, onLine(1));
    menu = listMenu(onLine(1));
    ASSERT_NE(menu, nullptr);
    auto* entry = menu->findChild<QAction*>(QStringLiteral("TraceAction"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), Text("Ход поиска минимума 2…"));
    EXPECT_GT(menu->actions().size(), 5);  // the list's own entries stay
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    ASSERT_EQ(shown(2), window);
    closeByEscape(window);
    // The menu key with the caret on line 3: minimum 3.
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, onLine(2));
    menu = listMenu(QPoint(), true);
    ASSERT_NE(menu, nullptr);
    entry = menu->findChild<QAction*>(QStringLiteral("TraceAction"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), Text("Ход поиска минимума 3…"));
    QTest::keyClick(menu, Qt::Key_Escape);

    // Action: Ctrl+Enter with the caret on line 2.
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, onLine(1));
    ASSERT_TRUE(form->Memo1->hasFocus());
    const QString before = form->Memo1->toPlainText();
    QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(shown(2), window);
    EXPECT_EQ(form->Memo1->toPlainText(), before);
    // Opened again while open: raised, still one.
    EXPECT_EQ(form->SearchTraces->open(2), window);
    EXPECT_EQ(form->SearchTraces->openCount(), 1);
    closeByEscape(window);
}

TEST_F(SearchTraceTest, ALineThatNoLongerNamesAMinimumOffersNoTrace)
{
    // State: the start run done; line 2 edited.  Action: its menu, then
    // Ctrl+Enter on it.  Expected: no trace entry, no trace.
    run({});
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, onLine(1));
    QTest::keyClick(form->Memo1, Qt::Key_End);
    QTest::keyClicks(form->Memo1, QStringLiteral("5"));
    QTest::mouseClick(form->Memo1->viewport(), Qt::RightButton, Qt::NoModifier, onLine(1));
    auto* menu = listMenu(onLine(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("TraceAction")), nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(form->Memo1, Qt::Key_End);
    QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form->SearchTraces->openCount(), 0);
}

TEST_F(SearchTraceTest, TheStartMinimaLieWithinHalfOfEpsOfTheTrueMinimum)
{
    // State: the start run.  Action: open each trace.  Expected: x* inside
    // the last bracket, |xmin − x*| <= eps/2, said in words.
    run({});
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        TSearchTraceWindow* window = form->SearchTraces->open(number);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->trace().Passes(), 12u);
        ASSERT_EQ(window->reference().kind, ReferenceKind::Inside);
        EXPECT_LE(std::fabs(window->trace().xmin - window->reference().x), 0.00001L / 2);
        EXPECT_TRUE(window->accuracyText().contains(Text("не больше eps/2"))) << window->accuracyText().toStdString();
        EXPECT_GT(window->reference().excess, 0);
    }
    EXPECT_EQ(form->SearchTraces->openCount(), 3);
}

TEST_F(SearchTraceTest, ARunWithEpsZero)
{
    // State: a run with eps = 0.  Action: open the trace of minimum 2.
    // Expected: the scan's xmin bit for bit after its passes; the table has
    // a row per pass and the result; x* near: f is flat to its rounding
    // within about 1,4e-9 of x* (30/2 · d² below 2^-64 · 28), where the
    // passes can only follow the noise.
    run({nullptr, nullptr, nullptr, "0"});
    const std::vector<FoundMinimum> scanned = ScanMinima("0,2", "12", "0,001", "0");
    ASSERT_EQ(scanned.size(), 3u);
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SameExtended(window->trace().xmin, scanned[1].xmin));
    EXPECT_GT(window->trace().Passes(), 80u);
    EXPECT_EQ(window->model()->rowCount(), static_cast<int>(window->trace().Passes()) + 2);
    ASSERT_NE(window->reference().kind, ReferenceKind::NoMinimum);
    EXPECT_LT(std::fabs(window->trace().xmin - window->reference().x), 2e-9L);
}

TEST_F(SearchTraceTest, BracketsMadeByRoundingSayIt)
{
    // State: a run at x* with a tiny step, where f's values differ by less
    // than their rounding.  Action: open every trace.  Expected: about a
    // hundred; all but one say that f has no minimum inside; the one whose
    // bracket holds x* = 6,246485734… gives it, in its last bracket or
    // said to lie outside it.
    run({"6,2464857", "6,2464858", "0,00000000001", "0,00001", "0,00000001"});
    const int minima = form->Chart1->minima().size();
    EXPECT_GT(minima, 30);
    EXPECT_LT(minima, 300);
    int holding = 0;
    for (int number = 1; number <= minima; ++number) {
        TSearchTraceWindow* window = form->SearchTraces->open(number);
        ASSERT_NE(window, nullptr);
        const QString words = window->accuracyText();
        switch (window->reference().kind) {
        case ReferenceKind::NoMinimum:
            EXPECT_TRUE(words.contains(Text("нет локального минимума"))) << words.toStdString();
            break;
        case ReferenceKind::OutsideLastBracket:
            EXPECT_TRUE(words.contains(Text("вне последней скобки"))) << words.toStdString();
            [[fallthrough]];
        case ReferenceKind::Inside:
            ++holding;
            EXPECT_TRUE(words.contains(Text("x* = 6,246485734"))) << words.toStdString();
            break;
        case ReferenceKind::Unresolved:
            ADD_FAILURE() << words.toStdString();
            break;
        }
        window->close();
    }
    EXPECT_EQ(holding, 1);
}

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

TEST_F(SearchTraceTest, ANewRunClosesTheTraces)
{
    // State: traces 1 and 3 open.  Action: a new run.  Expected: both gone.
    run({});
    QPointer<TSearchTraceWindow> one = form->SearchTraces->open(1);
    QPointer<TSearchTraceWindow> three = form->SearchTraces->open(3);
    ASSERT_TRUE(one && three);
    run({});
    EXPECT_TRUE(one.isNull());
    EXPECT_TRUE(three.isNull());
    EXPECT_EQ(form->SearchTraces->openCount(), 0);
}

TEST_F(SearchTraceTest, TheKeyboardChoosesThePassAndEverythingHasAName)
{
    // State: the trace of minimum 2 open, the table focused.  Action: Down
    // twice, Ctrl+End, then the slider's keys.  Expected: the picture follows
    // the row; the slider and the table agree.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->table()->hasFocus(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(window->chosenPass(), 0);
    QTest::keyClick(window->table(), Qt::Key_Down);
    QTest::keyClick(window->table(), Qt::Key_Down);
    EXPECT_EQ(window->chosenPass(), 2);
    EXPECT_EQ(window->slider()->value(), 2);
    QTest::keyClick(window->table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->chosenPass(), 12);  // the result's row shows the last pass
    QTest::keyClick(window->table(), Qt::Key_Tab);
    ASSERT_TRUE(window->slider()->hasFocus());
    QTest::keyClick(window->slider(), Qt::Key_Home);
    EXPECT_EQ(window->chosenPass(), 0);
    QTest::keyClick(window->slider(), Qt::Key_Right);
    EXPECT_EQ(window->chosenPass(), 1);
    EXPECT_EQ(window->table()->currentIndex().row(), 1);
    // The picture shows the pass's bracket.
    EXPECT_TRUE(window->picture()->graph(0)->dataCount() > 100);
    // Every control that takes the focus has a name for assistive tools.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(window) &&
            qobject_cast<QAbstractButton*>(widget) == nullptr) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->focusPolicy() & Qt::TabFocus) {
            EXPECT_FALSE(button->accessibleName().isEmpty());
        }
    }
    closeByEscape(window);
}
TEST_F(SearchTraceTest, EveryCellOfARowIsReadWhateverIsScrolled)
{
    // State: the trace of minimum 2 open, its table narrowed so that the
    // first columns are in view and «Ширина ≥ eps» is scrolled out of it.
    // Action: a screen reader asks the table for the cells of a row, and
    // follows the focus to the current cell.  Expected: every cell has its
    // whole text and is neither invisible nor off screen (Orca reads a row
    // by its showing cells); the cells are the
    // table's children, the same whichever way they are asked for, and the
    // current one is the focused child.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QTableView* table = window->table();
    table->setMinimumWidth(0);
    table->setFixedWidth(table->columnWidth(TPassTableModel::Pass) + table->columnWidth(TPassTableModel::Lo));
    QApplication::processEvents();
    table->horizontalScrollBar()->setValue(0);
    const int row = 3;
    const QModelIndex outOfView = window->model()->index(row, TPassTableModel::WidthAtLeastEps);
    ASSERT_FALSE(table->viewport()->rect().intersects(table->visualRect(outOfView)));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Table);
    EXPECT_EQ(face->text(QAccessible::Name), Text("Таблица проходов"));
    QAccessibleTableInterface* cells = face->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), TPassTableModel::ColumnCount);
    for (int column = 0; column < TPassTableModel::ColumnCount; ++column) {
        SCOPED_TRACE(column);
        const QModelIndex index = window->model()->index(row, column);
        QAccessibleInterface* cell = cells->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), index.data().toString());
        // Qt's bridge tells an invisible or off-screen cell as not showing.
        EXPECT_FALSE(cell->state().invisible);
        EXPECT_FALSE(cell->state().offscreen);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        EXPECT_EQ(cell->tableCellInterface()->table(), face);
        EXPECT_EQ(cell->parent(), face);
        EXPECT_EQ(face->child(face->indexOfChild(cell)), cell);
        EXPECT_EQ(cells->cellAt(row, column), cell);  // the same object each time
    }

    // The focus is on the current cell, in its readable face too.
    table->setCurrentIndex(outOfView);
    EXPECT_EQ(face->focusChild(), cells->cellAt(row, TPassTableModel::WidthAtLeastEps));
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TabGoesInTheOrderTheWindowIsReadNumbersFirst)
{
    // State: the trace of minimum 2 open, the table focused.  Action: Tab
    // round the window, then Shift+Tab round it.  Expected: the bracket,
    // «Насколько близко», the table, the slider, the buttons, and round
    // again; Shift+Tab the other way.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->table()->hasFocus(); }, 5000));
    const auto named = [&](const QString& name) -> QWidget* {
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->accessibleName() == name && widget->focusPolicy() & Qt::TabFocus)
                return widget;
        return nullptr;
    };
    const std::vector<QWidget*> order = {
        named(Text("Скобка")),
        named(Text("Насколько близко")),
        window->table(),
        window->slider(),
        window->findChild<QWidget*>(QStringLiteral("CopyTable")),
        window->findChild<QWidget*>(QStringLiteral("SaveCsv")),
        window->findChild<QWidget*>(QStringLiteral("SaveProtocol")),
        window->findChild<QWidget*>(QStringLiteral("CloseTrace")),
    };
    for (QWidget* widget : order)
        ASSERT_NE(widget, nullptr);
    const auto name = [](QWidget* widget) {
        return widget == nullptr ? std::string("none")
                                 : widget->objectName().toStdString() + " " + widget->accessibleName().toStdString();
    };
    const std::size_t start = 2;  // the table
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[(start + step) % order.size()])
            << "Tab " << step << ": " << name(QApplication::focusWidget());
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(start + order.size() - step) % order.size()])
            << "Shift+Tab " << step << ": " << name(QApplication::focusWidget());
    }
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TheEpsZeroTraceNamesItsEndAndFlagsTheRowsWhereRoundingCrossedThePoints)
{
    // State: a run with eps = 0.  Action: Ctrl+Enter on minimum 2's line.
    // Expected: under the table, the end named (the state of pass 87 repeats
    // an earlier one); the rows where rounding put x1 ≥ x2 (from 59), a
    // point outside [lo; hi] (from 60) and lo > hi (from 66) carry a mark
    // and a background, the rows before none; the width is hi − lo with its
    // sign; the CSV ends with the same explanations as comment rows.
    run({nullptr, nullptr, nullptr, "0"});
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, onLine(1));
    QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ControlModifier);
    TSearchTraceWindow* window = shown(2);
    ASSERT_NE(window, nullptr);
    const QString words = window->explanations()->text();
    EXPECT_TRUE(words.contains(Text("состояние после прохода 87"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("повторяет состояние после прохода"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("x1 ≥ x2 с прохода 59"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("точка вне [lo; hi] с прохода 60"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("lo > hi с прохода 66"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("r = 0,381966011"))) << words.toStdString();
    EXPECT_TRUE(window->accuracyText().contains(Text("после 87 проходов"))) << window->accuracyText().toStdString();

    const TPassTableModel& model = *window->model();
    const struct {
        int row;
        const char* mark;  // nullptr: none
    } rows[] = {{0, nullptr},
                {58, nullptr},
                {59, "⚠ x1 ≥ x2"},
                {60, "точка вне [lo; hi]"},
                {66, "lo > hi"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const QString mark = model.rowTexts(row.row).value(TPassTableModel::Rounding);
        const QVariant background = model.index(row.row, TPassTableModel::Pass).data(Qt::BackgroundRole);
        if (row.mark == nullptr) {
            EXPECT_TRUE(mark.isEmpty()) << mark.toStdString();
            EXPECT_FALSE(background.isValid());
        } else {
            EXPECT_TRUE(mark.contains(Text(row.mark))) << mark.toStdString();
            EXPECT_TRUE(background.isValid());
        }
    }
    EXPECT_TRUE(model.rowTexts(66).value(TPassTableModel::Width).startsWith(QLatin1Char('-')));
    EXPECT_FALSE(model.rowTexts(58).value(TPassTableModel::Width).startsWith(QLatin1Char('-')));
    // One notation per column: every width in the "E" form.
    for (int row = 0; row < model.xminRow(); ++row)
        EXPECT_TRUE(model.rowTexts(row).value(TPassTableModel::Width).contains(QLatin1Char('E'))) << row;

    const QStringList csv = model.csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList explanations = TraceExplanations(window->trace());
    ASSERT_EQ(explanations.size(), 3);
    ASSERT_EQ(csv.size(), model.rowCount() + 1 + explanations.size());
    for (int i = 0; i < explanations.size(); ++i)
        EXPECT_EQ(csv[model.rowCount() + 1 + i], QStringLiteral("# ") + explanations[i]);
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TheFirstPassIsExplainedAndCountsTakeTheirForms)
{
    // State: a run with eps = 0,1 and h = 0,001.  Action: a click on mark 2.
    // Expected: pass 0 is already narrower than eps and says «нет», pass 1
    // follows, and the words below the table say why; the search ended
    // after 1 pass, «после 1 прохода». The start run's trace: 12 passes.
    run({nullptr, nullptr, nullptr, "0,1"});
    QTest::mouseClick(form->Chart1, Qt::LeftButton, Qt::NoModifier, markPixel(2));
    TSearchTraceWindow* window = shown(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->model()->rowTexts(0).value(TPassTableModel::WidthAtLeastEps), Text("нет"));
    ASSERT_EQ(window->trace().Passes(), 1u);
    const QString words = window->explanations()->text();
    EXPECT_TRUE(words.contains(Text("Один проход делается всегда"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("и всё же проход 1 сделан"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("после прохода 1 ширина скобки"))) << words.toStdString();
    EXPECT_FALSE(words.contains(Text("⚠"))) << words.toStdString();
    EXPECT_TRUE(window->accuracyText().contains(Text("после 1 прохода;"))) << window->accuracyText().toStdString();
    closeByEscape(window);

    run({nullptr, nullptr, nullptr, "0,00001"});
    window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->accuracyText().contains(Text("после 12 проходов;"))) << window->accuracyText().toStdString();
    EXPECT_FALSE(window->explanations()->text().contains(Text("и всё же")));
    // Pass ticks on whole numbers only.
    window->widths()->replot();
    for (double tick : window->widths()->xAxis->tickVector())
        EXPECT_EQ(tick, std::round(tick));
    // The result's row reads from the left.
    const QVariant alignment = window->model()->index(window->model()->xminRow(), TPassTableModel::Lo)
                                   .data(Qt::TextAlignmentRole);
    EXPECT_TRUE(alignment.value<Qt::Alignment>() & Qt::AlignLeft);
    closeByEscape(window);
}

TEST_F(SearchTraceTest, XOneAndXTwoAreNamedInsideThePictureAtEveryPass)
{
    // State: the eps = 0 trace of minimum 2.  Action: every pass chosen.
    // Expected: both points and their names lie inside the plot's area.
    run({nullptr, nullptr, nullptr, "0"});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QCustomPlot* picture = window->picture();
    for (int pass = 0; pass <= static_cast<int>(window->trace().Passes()); ++pass) {
        SCOPED_TRACE(pass);
        window->choosePass(pass);
        picture->replot();
        const QRect area = picture->axisRect()->rect();
        for (int i = 0; i < picture->itemCount(); ++i) {
            auto* label = qobject_cast<QCPItemText*>(picture->item(i));
            if (label == nullptr)
                continue;
            const QPointF at = label->position->pixelPosition();
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(at.toPoint()));
            // The name above its point, whole: its box within the area.
            const QRectF box(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
            EXPECT_GE(box.top(), area.top() - 1);
            EXPECT_GE(box.left(), area.left() - 1);
            EXPECT_LE(box.right(), area.right() + 1);
        }
    }
}

TEST_F(SearchTraceTest, TheTraceIsAWindowOfItsOwnWhollyOnTheScreenBesideTheMainWindow)
{
    // State: the start run, on whatever screen the test runs on (a desktop,
    // a laptop's 1366 × 768, 1920 × 1200 at scale 2).  Action: a click on
    // mark 2.  Expected: a top-level window with no parent (not kept above
    // the main window); both windows wholly on the screen; beside the main
    // window where the screen has room for it; ten rows of the table in view.
    run({});
    QTest::mouseClick(form->Chart1, Qt::LeftButton, Qt::NoModifier, markPixel(2));
    TSearchTraceWindow* window = shown(2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry())) << form->frameGeometry().x() << "," << form->frameGeometry().y();
    const QRect trace = window->frameGeometry();
    EXPECT_TRUE(available.contains(trace))
        << trace.x() << "," << trace.y() << " " << trace.width() << "x" << trace.height() << " in "
        << available.width() << "x" << available.height();
    const bool room = available.right() - form->frameGeometry().right() >= 900 ||
                      form->frameGeometry().left() - available.left() >= 900;
    if (room) {
        EXPECT_FALSE(trace.intersects(form->frameGeometry()));
    }
    // Ten rows of the table in view, within the window's height (a narrow
    // window scrolls across).
    QTableView* table = window->table();
    const int rowHeight = table->rowHeight(0);
    EXPECT_GE(table->viewport()->height(), 10 * rowHeight);
    // Where the window is short, its content scrolls to the table.
    const auto tableRect = [&] {
        const QRect inWindow(table->mapTo(window, QPoint(0, 0)), table->size());
        return QRect(0, inWindow.top(), 1, inWindow.height());
    };
    (void)QTest::qWaitFor([&] { return window->rect().contains(tableRect()); }, 5000);
    const QRect tableInWindow = tableRect();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("TraceScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(window->rect().contains(tableInWindow))
        << "scrolled " << scroll->verticalScrollBar()->value() << " of " << scroll->verticalScrollBar()->maximum()
        << ", content " << scroll->widget()->height() << " in " << scroll->viewport()->height() << "; "
        << tableInWindow.y() << "+" << tableInWindow.height() << " in " << window->height();
    // Its buttons in view too.
    auto* close = window->findChild<QPushButton*>(QStringLiteral("CloseTrace"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(window->rect().contains(QRect(close->mapTo(window, QPoint(0, 0)), close->size())));
    // The main window takes a click while the trace is open, and comes in
    // front of it.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    closeByEscape(window);
}

}  // namespace

// The search trace of a minimum, «Ход поиска: минимум n»: opened from the
// chart's mark, the chart's menu, the list's menu and Ctrl+Enter; its table
// is the golden-section search the scan made; how close xmin is; a new run
// closes the traces; the trace's window on the screen.

#include "Form1Fixture.h"

#include <cmath>

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "Chart.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "PassTableModel.h"
#include "PdfPages.h"
#include "SearchTrace.h"
#include "SearchTraceFixture.h"
#include "SearchTraces.h"

namespace {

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

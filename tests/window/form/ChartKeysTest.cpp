// The chart and the list driven by keys: panning and zooming, the menus by
// the menu key and Shift+F10, Enter on the highlighted mark, the list's menu.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "AccessibilityFixture.h"
#include "ChartAccessible.h"
#include "Chart.h"
#include "ChartKeyboard.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "SearchTraces.h"
#include "Unit1.h"


namespace {

TEST_F(AccessibilityTest, TabInAChartWithoutMinimaSaysSoAndKeepsTheFocus)
{
    // State: a run without minima, the focus in the chart.  Action: Tab.
    // Expected: the readout says there are none; the focus stays.
    setTexts({"1", "6", "0,01"});
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    key(Qt::Key_Tab);
    EXPECT_TRUE(chart->hasFocus());
    EXPECT_EQ(chart->highlightedMinimum(), 0);
    EXPECT_EQ(chart->readoutText(), Text("Минимумов нет"));
}

TEST_F(AccessibilityTest, ArrowsPanPlusAndMinusZoomHomeShowsTheWholeGraph)
{
    // State: the start run drawn, the focus in the chart.  Action: the
    // arrows, + and −, Home.  Expected: each arrow moves the view by a tenth
    // of its size; + shrinks both ranges by the zoom factor around their
    // middle, − widens them back; Home gives the whole graph of a double
    // click; the focus stays in the chart throughout.
    ASSERT_TRUE(press().empty());
    const QCPRange wholeX = chart->xAxis->range(), wholeY = chart->yAxis->range();
    key(Qt::Key_F6);
    struct Row {
        Qt::Key key;
        double dx, dy;  // in tenths of the view
    };
    for (const Row& row : {Row{Qt::Key_Right, 1, 0}, Row{Qt::Key_Left, -1, 0}, Row{Qt::Key_Up, 0, 1},
                           Row{Qt::Key_Down, 0, -1}}) {
        const QCPRange x = chart->xAxis->range(), y = chart->yAxis->range();
        key(row.key);
        EXPECT_NEAR(chart->xAxis->range().lower, x.lower + row.dx * kKeyPanShare * x.size(), 1e-9 * x.size());
        EXPECT_NEAR(chart->yAxis->range().lower, y.lower + row.dy * kKeyPanShare * y.size(), 1e-9 * y.size());
        EXPECT_NEAR(chart->xAxis->range().size(), x.size(), 1e-9 * x.size());
    }
    const QCPRange x = chart->xAxis->range(), y = chart->yAxis->range();
    key(Qt::Key_Plus);
    EXPECT_NEAR(chart->xAxis->range().size(), x.size() / kKeyZoomFactor, 1e-9 * x.size());
    EXPECT_NEAR(chart->yAxis->range().size(), y.size() / kKeyZoomFactor, 1e-9 * y.size());
    EXPECT_NEAR(chart->xAxis->range().center(), x.center(), 1e-9 * x.size());
    key(Qt::Key_Minus);
    EXPECT_NEAR(chart->xAxis->range().size(), x.size(), 1e-9 * x.size());
    EXPECT_NEAR(chart->yAxis->range().size(), y.size(), 1e-9 * y.size());
    key(Qt::Key_Right);
    key(Qt::Key_Plus);
    key(Qt::Key_Home);
    EXPECT_EQ(chart->xAxis->range(), wholeX);
    EXPECT_EQ(chart->yAxis->range(), wholeY);
    EXPECT_TRUE(chart->hasFocus());
}

TEST_F(AccessibilityTest, ZoomingOutWorksFromTheDeepestZoom)
{
    // State: the start run drawn, the focus in the chart, + pressed until
    // the view no longer shrinks (its ends a few doubles apart).  Action:
    // − from the keyboard; the wheel turned back over the plot.  Expected:
    // the view widens again each time, both axes.
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    const auto wheel = [&] {
        const QPoint at = chart->axisRect()->center();
        QWheelEvent event(at, chart->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &event);
    };
    struct Row {
        const char* how;
        std::function<void()> zoomOut;
    };
    for (const Row& row : {Row{"key -", [&] { key(Qt::Key_Minus); }}, Row{"wheel", wheel}}) {
        SCOPED_TRACE(row.how);
        QCPRange x, y;
        for (int i = 0; i < 1000 && (x != chart->xAxis->range() || y != chart->yAxis->range()); ++i) {
            x = chart->xAxis->range();
            y = chart->yAxis->range();
            key(Qt::Key_Plus);
        }
        ASSERT_EQ(chart->xAxis->range(), x) << "the view still shrinks";
        row.zoomOut();
        EXPECT_GT(chart->xAxis->range().size(), x.size());
        EXPECT_GT(chart->yAxis->range().size(), y.size());
        row.zoomOut();
        EXPECT_GT(chart->xAxis->range().size(), x.size() * 1.5);
        key(Qt::Key_Home);
    }
}

TEST_F(AccessibilityTest, TheMenuKeyAndShiftF10OpenTheChartsMenu)
{
    // State: the start run drawn, the focus in the chart.  Action: the menu
    // key, Escape; Shift+F10, Escape; a mark highlighted and the menu key;
    // the accessible action that shows the menu.  Expected: the chart's menu
    // each time, with «Копировать минимумы» enabled, opening at the
    // highlighted mark; the chart keeps its focus and frame after Escape.
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    for (const auto& [keyToPress, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        key(keyToPress, modifiers);
        QMenu* menu = openPopup();
        ASSERT_EQ(menu, chart->contextMenu());
        EXPECT_TRUE(chart->copyMinimaAction()->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(openPopup(), nullptr);
        EXPECT_TRUE(chart->hasFocus());
    }
    key(Qt::Key_Tab);  // minimum 1
    const TMinimumMark& first = chart->minima().front();
    const QPoint mark(qRound(chart->xAxis->coordToPixel(first.x)), qRound(chart->yAxis->coordToPixel(first.y)));
    key(Qt::Key_Menu);
    QMenu* menu = openPopup();
    ASSERT_EQ(menu, chart->contextMenu());
    EXPECT_LE((menu->pos() - chart->mapToGlobal(mark)).manhattanLength(), 2);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(chart->highlightedMinimum(), 1);

    QAccessibleActionInterface* actions = Interface(chart)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(openPopup(), chart->contextMenu());
}

TEST_F(AccessibilityTest, EnterAndTheMenuActOnTheHighlightedMarkAndMenusOpenOnTheirFirstEntry)
{
    // State: the start run drawn, the focus in the chart.  Action: the menu
    // key without a highlight; Tab to minimum 2 and the menu key; Enter.
    // Expected: the menu opens with its first entry selected; on the
    // highlighted mark it begins with «Ход поиска минимума 2…», selected;
    // Enter opens minimum 2's trace, as a click on its mark does.
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    key(Qt::Key_Menu);
    QMenu* menu = openPopup();
    ASSERT_EQ(menu, chart->contextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->activeAction(), menu->actions().front());
    EXPECT_FALSE(menu->activeAction()->text().startsWith(Text("Ход поиска")));
    QTest::keyClick(menu, Qt::Key_Escape);

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(chart->highlightedMinimum(), 2);
    key(Qt::Key_Menu);
    menu = openPopup();
    ASSERT_EQ(menu, chart->contextMenu());
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), Text("Ход поиска минимума 2…"));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(chart->hasFocus());

    EXPECT_EQ(form->SearchTraces->window(2), nullptr);
    key(Qt::Key_Return);
    EXPECT_NE(form->SearchTraces->window(2), nullptr);
    EXPECT_EQ(form->SearchTraces->openCount(), 1);
}

TEST_F(AccessibilityTest, TheHighlightedMarkIsTheChartsFocusedItem)
{
    // State: the start run drawn.  Action: F6, Tab twice, then Escape.
    // Expected: the chart's items (after its child widgets) are the three
    // marks; while the chart has the focus the highlighted mark's item is
    // its focused child, focused and selected; after Escape none is.
    ASSERT_TRUE(press().empty());
    QAccessibleInterface* iface = Interface(chart);
    const int widgets = iface->childCount() - 3;
    ASSERT_GE(widgets, 0);
    key(Qt::Key_F6);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        key(Qt::Key_Tab);
        QAccessibleInterface* focused = iface->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, iface->child(widgets + number - 1));
        EXPECT_TRUE(focused->state().focused);
        EXPECT_TRUE(focused->state().selected);
        EXPECT_TRUE(focused->text(QAccessible::Name).startsWith(Text("Минимум %1, x = ").arg(number)));
        const QRect rect = focused->rect();
        const std::optional<QPoint> at = chart->markPosition(number);
        ASSERT_TRUE(at.has_value());
        EXPECT_TRUE(rect.contains(chart->mapToGlobal(*at)));
        EXPECT_FALSE(iface->child(widgets + 2)->state().focused);
    }
    key(Qt::Key_Escape);
    EXPECT_NE(iface->focusChild(), iface->child(widgets + 1));
    EXPECT_FALSE(iface->child(widgets + 1)->state().focused);
}

TEST_F(AccessibilityTest, TheListsMenuOpensByKeyAndCopiesTheMinima)
{
    // State: the start run listed, the focus in Memo1 on its second line.
    // Action: the menu key; then Shift+F10, and «Копировать минимумы»
    // chosen with the keyboard.  Expected: the list's menu with Qt's own
    // entries and «Копировать минимумы», enabled; the clipboard gets the
    // list's lines with f(xmin), as from the chart's menu.
    ASSERT_TRUE(press().empty());
    form->Memo1->setFocus();
    QTextCursor caret = form->Memo1->textCursor();
    caret.movePosition(QTextCursor::Start);
    caret.movePosition(QTextCursor::Down);
    form->Memo1->setTextCursor(caret);
    for (const auto& [keyToPress, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        key(keyToPress, modifiers);
        QMenu* menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), Text("ListMenu"));
        EXPECT_TRUE(menu->actions().contains(chart->copyMinimaAction()));
        EXPECT_TRUE(chart->copyMinimaAction()->isEnabled());
        EXPECT_GT(menu->actions().size(), 3);  // Qt's own entries above
        // Opened by a key, on its first enabled entry.
        ASSERT_NE(menu->activeAction(), nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                EXPECT_EQ(menu->activeAction(), action);
                break;
            }
        }
        if (keyToPress == Qt::Key_Menu) {
            QTest::keyClick(menu, Qt::Key_Escape);
            continue;
        }
        QApplication::clipboard()->clear();
        // The last entry, reached from the top by Up.
        QTest::keyClick(menu, Qt::Key_Up);
        ASSERT_EQ(menu->activeAction(), chart->copyMinimaAction());
        QTest::keyClick(menu, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), chart->minimaText());
    EXPECT_TRUE(chart->minimaText().contains(Text("2-й минимум= 6,2464850\t")));
}

TEST_F(AccessibilityTest, TheListsMenuHasNoMinimaToCopyBeforeARun)
{
    // State: an empty list.  Action: the menu key in it.  Expected: the
    // list's menu, «Копировать минимумы» disabled.
    form->Memo1->setFocus();
    key(Qt::Key_Menu);
    QMenu* menu = openPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(chart->copyMinimaAction()));
    EXPECT_FALSE(chart->copyMinimaAction()->isEnabled());
}

}  // namespace

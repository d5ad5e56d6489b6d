// Many minima: each step of the window works with them, and memory stays
// bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTest>

#include "Chart.h"
#include "Disposal.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "LinesAway.h"
#include "LongRunFixture.h"
#include "ResidentSize.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "Unit1.h"

namespace {

// ---- Many minima: the window stays quick -------------------------------------------

// The bytes the program has taken from the heap and not given back: the
// arena's and the large blocks' mapped on their own (the text of a long
// list, the marks), which the arena's count leaves out.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class ManyMinimaTest : public LongRunTest {
protected:
    // A right click on the chart: its menu, open.
    QMenu* openChartMenu()
    {
        const QPoint at = form->Chart1->axisRect()->center();
        QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void checkManyMinima(const char* from, int minima);
};

// How quick each step is, the window benchmark measures (BM_ManyMinima*);
// here, that each works with so many minima and that memory stays bounded.
void ManyMinimaTest::checkManyMinima(const char* from, int minima)
{
    // eps = 0: each minimum narrowed until its search repeats itself, so
    // that the run lasts seconds on any machine and shows the dialog.
    const std::vector<const char*> texts = {from, "-1", "1", "0", "10"};
    runStartTexts();
    setTexts(texts);
    // The window's own heap beside the start texts' run: what the marks and
    // the lines add is what grows.
    const std::size_t heapBefore = HeapInUse();

    // The run: the dialog shows, and the window goes on handling its events
    // under it (an event posted when it first shows is handled while it is
    // still open).
    ProgressShows shows;
    std::unique_ptr<EventPasses> passes;
    int passesWhileOpen = 0;
    // Meanwhile the list shows the last lines handed over, ending with the
    // line of the last minimum marked.
    int shownTails = 0;
    onProgress = [&](QProgressDialog*) {
        if (!passes)
            passes = std::make_unique<EventPasses>();
        passesWhileOpen = passes->count;
        // (While the table is drawn, the list still holds the last run's
        // lines and no mark.)
        const QStringList shown = MemoLines(*form);
        if (shown.isEmpty() || form->Chart1->minima().empty())
            return;
        ++shownTails;
        EXPECT_LE(shown.size(), TLinesAway::kShownLines);
        const QString lastMarked = QString::number(form->Chart1->minima().size()) + Text("-й минимум");
        EXPECT_TRUE(shown.back().startsWith(lastMarked))
            << shown.back().toStdString() << " after " << lastMarked.toStdString();
    };
    QElapsedTimer run;
    run.start();
    ASSERT_TRUE(press().empty());
    const qint64 runMilliseconds = run.elapsed();
    onProgress = nullptr;
    ASSERT_EQ(MemoLines(*form).size(), minima);
    ASSERT_EQ(form->Chart1->minima().size(), minima);
    EXPECT_EQ(shows.count, 1);
    EXPECT_GE(passesWhileOpen, 1);
    EXPECT_GE(shownTails, 1);
    const double heapPerMinimum = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / minima;
    EXPECT_LE(heapPerMinimum, 1024);

    // The menu, with «Копировать минимумы» enabled.
    form->Chart1->replot();
    QMenu* menu = openChartMenu();
    ASSERT_NE(menu, nullptr);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == Text("Копировать минимумы"))
            copy = action;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());

    // The copy: every line, each with its f(xmin). On a busy machine it may
    // take long enough to show its own progress dialog, left to run.
    onProgress = [](QProgressDialog*) {};
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
    onProgress = nullptr;
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), minima);
    EXPECT_EQ(copied.back().section(QLatin1Char('\t'), 0, 0), MemoLines(*form).back());
    EXPECT_EQ(copied.back().section(QLatin1Char('\t'), 1), form->Chart1->minima().back().yText());

    // The chart from the keyboard, where marks lie closer than a pixel: the
    // menu and Enter act on the highlighted mark, not on a neighbour that
    // happens to lie under the same pixel.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Chart1->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(form->Chart1->hasFocus());
    QTest::qWait(0);
    for (const int number : {1, minima / 2 + 7, minima}) {
        SCOPED_TRACE(number);
        form->Chart1->highlightMinimum(number);
        QTest::keyClick(form->windowHandle(), Qt::Key_Menu);
        QMenu* chartMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(chartMenu, form->Chart1->contextMenu());
        ASSERT_NE(chartMenu->activeAction(), nullptr);
        EXPECT_EQ(chartMenu->activeAction()->text(), Text("Ход поиска минимума %1…").arg(number));
        QTest::keyClick(chartMenu, Qt::Key_Escape);
        ASSERT_TRUE(form->Chart1->hasFocus());
        ASSERT_EQ(form->Chart1->highlightedMinimum(), number);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        EXPECT_NE(form->SearchTraces->window(number), nullptr);
        EXPECT_EQ(form->SearchTraces->openCount(), 1);
        if (TSearchTraceWindow* trace = form->SearchTraces->window(number))
            trace->close();
        QTest::qWait(0);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Chart1->setFocus(Qt::ShortcutFocusReason);
    }

    // Caret moves in the list, each highlighting its line's mark.
    QPlainTextEdit* memo = form->Memo1;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTextCursor middle(memo->document()->findBlockByNumber(minima / 2));
    memo->setTextCursor(middle);
    QTest::qWait(0);
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(memo, Qt::Key_Down);
        EXPECT_EQ(form->Chart1->highlightedMinimum(), minima / 2 + 1 + i);
    }

    // The next press with the start texts: what a fresh start gives.
    form->Edit1->setFocus();
    expectNextRunNormal();

    // A run of the same minima cancelled halfway: it stops there.
    setTexts(texts);
    bool cancelled = false;
    int minimaAtCancel = 0;
    onProgress = [&](QProgressDialog* dialog) {
        if (cancelled || form->Chart1->minima().size() < minima / 2)
            return;
        cancelled = true;
        minimaAtCancel = static_cast<int>(form->Chart1->minima().size());
        Cancel(dialog, CancelBy::Button);
    };
    const auto boxes = press();
    onProgress = nullptr;
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
    // The lines of the minima found before the cancel, and the line that
    // says where the search stopped.
    EXPECT_EQ(form->Chart1->minima().size(), minimaAtCancel);
    EXPECT_EQ(MemoLines(*form).size(), minimaAtCancel + 1);
    EXPECT_LT(minimaAtCancel, minima);

    // Closing the window lets go of it all.
    form.reset();

    std::printf("%d minima: run %lld ms, %.0f heap bytes a minimum\n", minima, static_cast<long long>(runMilliseconds),
                heapPerMinimum);
}

TEST_F(ManyMinimaTest, FortySevenThousandMinima)
{
    // State: a run with the start texts done.  Action: [-300000; -1], h = 1,
    // eps = 0 (47,746 minima), then the chart's menu, a copy of the minima,
    // caret moves in the list, the next press with the start texts, the same
    // run cancelled halfway, and closing the window.  Expected: the dialog,
    // with the window handling its events under it; at most 1 KB of heap a
    // minimum; the menu's copy enabled and copying every line; each caret
    // move highlighting its mark; the next press as at the start; the
    // cancelled run keeping the lines found before the cancel.
    checkManyMinima("-300000", 47746);
}

TEST_F(ManyMinimaTest, HundredAndFiftyNineThousandMinima)
{
    // The same for [-1000000; -1] (159,155 minima).
    checkManyMinima("-1000000", 159155);
}

TEST_F(ManyMinimaTest, TheNextPressGivesTheMemoryBack)
{
    // State: a run with the start texts done.  Action: [-1000000; -1],
    // h = 1 (159,155 minima), then a press with the start texts.  Expected:
    // the run takes tens of MB; after the next press (and the freeing it
    // starts away from the window's thread) the process is back within 1.5
    // times its size before the run. The check of a run's minima runs on a
    // thread of its own for a while: the size is read until it has come
    // down, for up to a minute.
    runStartTexts();
    WaitForDisposals();
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    setTexts({"-1000000", "-1", "1", "0,00001", "10"});
    onProgress = [](QProgressDialog*) {};
    ASSERT_TRUE(press().empty());
    onProgress = nullptr;
    ASSERT_EQ(MemoLines(*form).size(), 159155);
    const long held = ResidentKilobytes();
    EXPECT_GT(held - before, 30 * 1024);

    // The next press: the list as at the start (on a busy machine, with
    // the check of the run still at work, it may take long enough to show
    // its dialog).
    setTexts(kStart);
    onProgress = [](QProgressDialog*) {};
    EXPECT_TRUE(press().empty());
    onProgress = nullptr;
    EXPECT_EQ(MemoLines(*form), linesBefore);
    QElapsedTimer waited;
    waited.start();
    long after = ResidentKilobytes();
    while (after > before * 3 / 2 && waited.elapsed() < 60000) {
        WaitForDisposals();
        QTest::qWait(200);
        after = ResidentKilobytes();
    }
    EXPECT_LE(after, before * 3 / 2);
    std::printf("resident: %ld kB before, %ld kB with 159,155 minima, %ld kB after the next press (%lld ms)\n",
                before, held, after, static_cast<long long>(waited.elapsed()));
}

}  // namespace

// The minima marked on the chart and linked to the list: marks after every
// kind of end, the caret's line, tooltips, copies.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "Chart.h"
#include "ChartFixture.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "FindMinima.h"
#include "LiteralScan.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

namespace {

// ---- The minima on the chart ---------------------------------------------------

TEST_F(ChartTest, TheStartRunMarksItsThreeMinima)
{
    // Action: press with the start texts.  Expected: three marks, 1 to 3,
    // at (xmin, f(xmin)) rounded to doubles, labelled with their numbers, in
    // a colour that is not the line's red, all in one scatter graph without
    // a line and out of the legend; the series and the legend as before; the
    // view holds the line and the marks inside its frame.
    ASSERT_TRUE(press().empty());
    const auto expected = ScanMinima("0,2", "12", "0,001", "0,00001");
    ASSERT_EQ(expected.size(), 3u);
    const auto& marks = chart->minima();
    ASSERT_EQ(marks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].number, i + 1);
        EXPECT_EQ(marks[i].x, static_cast<double>(expected[i].x));
        EXPECT_EQ(marks[i].y, static_cast<double>(expected[i].fx));
        EXPECT_EQ(marks[i].xText(), Report(expected[i].x));
        EXPECT_EQ(marks[i].yText(), Report(expected[i].fx));
        // Drawn at the point, in the marks' colour.
        EXPECT_EQ(DrawnColour(*chart, MarkPixel(*chart, i)), kMarkColour);
        EXPECT_EQ(chart->minimumAt(MarkPixel(*chart, i)), i + 1);
    }
    // Their numbers beside them: few marks are in view.
    EXPECT_EQ(chart->minimumMarks().labelled(), (QVector<int>{1, 2, 3}));
    ExpectMarksOfTheList(*form);
    // The dots are one graph beside the line's series.
    QCPGraph* dots = chart->minimumMarks().dots();
    ASSERT_EQ(chart->graphCount(), 3);  // and the graph of hollow marks
    EXPECT_EQ(chart->graph(0), form->Series1);
    EXPECT_EQ(chart->graph(1), dots);
    EXPECT_EQ(chart->graph(2), chart->minimumMarks().hollowDots());
    EXPECT_EQ(chart->minimumMarks().hollowDots()->dataCount(), 0);
    EXPECT_FALSE(chart->legend->hasItemWithPlottable(chart->minimumMarks().hollowDots()));
    EXPECT_EQ(dots->dataCount(), 3);
    EXPECT_EQ(dots->lineStyle(), QCPGraph::lsNone);
    EXPECT_NE(dots->scatterStyle().brush().color(), QColor(Qt::red));
    EXPECT_NE(dots->scatterStyle().pen().color(), QColor(Qt::red));
    EXPECT_EQ(chart->legend->itemCount(), 1);
    EXPECT_FALSE(chart->legend->hasItemWithPlottable(dots));
    EXPECT_EQ(chart->itemCount(), 2);  // the readout's two: no item per mark
    EXPECT_EQ(form->Series1->dataCount(), 119);

    // Every point and mark lies inside the view, away from its frame.
    const QCPRange xs = chart->xAxis->range(), ys = chart->yAxis->range();
    const double xGap = 0.02 * xs.size(), yGap = 0.02 * ys.size();
    for (auto it = form->Series1->data()->constBegin(); it != form->Series1->data()->constEnd(); ++it) {
        ASSERT_GT(it->key, xs.lower + xGap);
        ASSERT_LT(it->key, xs.upper - xGap);
        ASSERT_GT(it->value, ys.lower + yGap);
        ASSERT_LT(it->value, ys.upper - yGap);
    }
    for (const TMinimumMark& mark : marks) {
        EXPECT_GT(mark.y, ys.lower + yGap);
        EXPECT_LT(mark.y, ys.upper - yGap);
    }
    // No more than a small margin.
    EXPECT_NEAR(xs.lower, 0.2 - kChartMargin * 11.8, 1e-9);
    EXPECT_NEAR(xs.upper, 12 + kChartMargin * 11.8, 1e-9);
}

struct MarksRow {
    const char* situation;
    std::vector<const char*> texts;  // Edit1..Edit5, nullptr keeps the start text
    int boxes;                       // boxes shown by the press
    int marks;                       // marks afterwards
    // The table failed: the list keeps the lines of the run before, whose
    // marks went with the series.
    bool tableFailed = false;
};

TEST_F(ChartTest, MarksAreTheMinimaOfTheListAfterEveryKindOfEnd)
{
    // State: a run with the start texts done (three marks).  Action: a press
    // that ends as the row says.  Expected: exactly the marks of the lines
    // the list holds; none once the series was emptied, even where the list
    // keeps the lines of the run before; after a table that failed at a the
    // x axis shows [a, b] with the margin.
    const MarksRow rows[] = {
        {"a run on another interval", {"-7", "-5", "0,01"}, 0, 1},
        {"a minimum below a", {"0,7", "1", "0,01"}, 0, 1},
        {"no minimum", {"1", "6", "0,01"}, 0, 0},
        {"the scan fails after its first minimum", {"-7", "1", "0,5", nullptr, "0,3"}, 1, 1},
        {"the scan fails at its first centre", {"0,001", nullptr, "0,001"}, 1, 0},
        {"the table fails at a", {"0", "1"}, 1, 0, true},
        {"the table fails at x = 0", {"-1", "1", nullptr, nullptr, "0,5"}, 1, 0, true},
        {"Edit5 does not convert: one point", {nullptr, nullptr, nullptr, nullptr, "1,2,3"}, 1, 0, true},
        {"a refused step changes nothing", {nullptr, nullptr, "0"}, 1, 3},
    };
    for (const MarksRow& row : rows) {
        SCOPED_TRACE(row.situation);
        setTexts({"0,2", "12", "0,001", "0,00001", "0,1"});
        ASSERT_TRUE(press().empty());
        ASSERT_EQ(chart->minima().size(), 3);

        setTexts(row.texts);
        EXPECT_EQ(press().size(), static_cast<size_t>(row.boxes));
        EXPECT_EQ(chart->minima().size(), row.marks);
        if (row.tableFailed) {
            EXPECT_EQ(MemoLines(*form).size(), 3);
        } else {
            ExpectMarksOfTheList(*form);
        }
        if (form->Series1->dataCount() == 0) {
            EXPECT_NEAR(chart->xAxis->range().lower, 0 - kChartMargin, 1e-12);
            EXPECT_NEAR(chart->xAxis->range().upper, 1 + kChartMargin, 1e-12);
        }
        // Marks that are gone are gone from the plot too.
        EXPECT_EQ(chart->minimumMarks().dots()->dataCount(), chart->minima().size());
    }
}

TEST_F(ChartTest, ACancelledRunKeepsTheMarksOfItsLines)
{
    // State: a long run (118 million centres) showing its progress.  Action:
    // Cancel clicked once the list shows a line.  Expected: the marks of
    // exactly the lines the list holds, the first among them. (The scan
    // walks every centre: passing quiet stretches, this run ends at once.)
    const LiteralScanScope literal;
    setTexts({nullptr, nullptr, "0,0000001"});
    bool cancelled = false;
    onProgress = CancelOnceReady([&] { return !MemoLines(*form).isEmpty(); }, cancelled);
    const auto boxes = press();
    onProgress = nullptr;
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_FALSE(chart->minima().isEmpty());
    EXPECT_TRUE(chart->minima()[0].xText().startsWith(Text("0,69970"))) << chart->minima()[0].xText().toStdString();
    ExpectMarksOfTheList(*form);
}

TEST_F(ChartTest, AMinimumWhoseValueFaultsGetsNoMark)
{
    // Action: marks given straight for an x where f divides by zero and for
    // one where it overflows.  Expected: no mark for them, the numbering
    // of the others kept; no fault flag left behind.
    chart->addMinimum(1, 0.5L);
    chart->addMinimum(2, 0.0L);
    chart->addMinimum(3, 20000.0L);
    chart->addMinimum(4, 6.25L);
    ASSERT_EQ(chart->minima().size(), 2);
    EXPECT_EQ(chart->minima()[0].number, 1);
    EXPECT_EQ(chart->minima()[1].number, 4);
    EXPECT_EQ(X87FaultFlags(), 0u);
}

// ---- The list and the chart ---------------------------------------------------

TEST_F(ChartTest, TheCaretsLineHighlightsItsMark)
{
    // State: a run with the start texts done.  Action: click on line 2 of
    // the list, go down, type into the line, undo the typing, leave the
    // list.  Expected: mark 2, then 3 highlighted; none while the line does
    // not read as a minimum's line, 3 again once it does; none once the list
    // has lost the focus.
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(chart->highlightedMinimum(), 0);  // a run highlights nothing by itself
    QPlainTextEdit* memo = form->Memo1;
    const QTextBlock line2 = memo->document()->findBlockByNumber(1);
    QTextCursor at(line2);
    at.movePosition(QTextCursor::EndOfBlock);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->cursorRect(at).center());
    ASSERT_TRUE(memo->hasFocus());
    QTest::qWait(0);
    EXPECT_EQ(chart->highlightedMinimum(), 2);
    // Drawn apart from the others, and larger: its colour reaches further.
    EXPECT_EQ(DrawnColour(*chart, MarkPixel(*chart, 1)), kHighlightColour);
    EXPECT_EQ(DrawnColour(*chart, MarkPixel(*chart, 1) + QPoint(0, 5)), kHighlightColour);
    EXPECT_EQ(DrawnColour(*chart, MarkPixel(*chart, 0)), kMarkColour);
    EXPECT_NE(DrawnColour(*chart, MarkPixel(*chart, 0) + QPoint(0, 5)), kMarkColour);

    QTest::keyClick(memo, Qt::Key_Down);
    EXPECT_EQ(chart->highlightedMinimum(), 3);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral("5"));
    EXPECT_EQ(chart->highlightedMinimum(), 0);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(chart->highlightedMinimum(), 3);
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_Delete);  // "-й минимум= …" without its number
    EXPECT_EQ(chart->highlightedMinimum(), 0);
    QTest::keyClicks(memo, QStringLiteral("2"));  // line 3 now claims to be minimum 2
    EXPECT_EQ(chart->highlightedMinimum(), 0);
    QTest::keyClick(memo, Qt::Key_Up);
    EXPECT_EQ(chart->highlightedMinimum(), 2);
    QTest::keyClick(memo, Qt::Key_Return);  // the line broken in two
    EXPECT_EQ(chart->highlightedMinimum(), 0);

    form->Edit1->setFocus();
    QTest::qWait(0);
    EXPECT_EQ(chart->highlightedMinimum(), 0);
}

TEST_F(ChartTest, HoveringAMarkShowsItsTooltip)
{
    // State: a run with the start texts done.  Action: rest the mouse on
    // mark 2, then on an empty part of the plot.  Expected: the mark's
    // number, x and f(x) as the report writes numbers; elsewhere the hint
    // that names the gestures.
    ASSERT_TRUE(press().empty());
    const TMinimumMark mark = chart->minima()[1];
    MoveMouse(chart, MarkPixel(*chart, 1) + QPoint(2, 1));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000));
    EXPECT_EQ(QToolTip::text(), Text("Минимум 2\nx = ") + mark.xText() + Text("\nf(x) = ") + mark.yText());
    EXPECT_EQ(mark.xText(), Text("6,2464850"));

    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000));
    const QPoint empty(chart->axisRect()->left() + 20, chart->axisRect()->bottom() - 20);
    ASSERT_TRUE(chart->minimumToolTipAt(empty).isEmpty());
    MoveMouse(chart, empty);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000));
    for (const char* gesture : {"левой кнопкой", "колесо", "правой кнопкой", "Двойной щелчок", "меню"})
        EXPECT_TRUE(QToolTip::text().contains(Text(gesture))) << gesture;
    QToolTip::hideText();
}

TEST_F(ChartTest, TheMinimaCopiedAreTheListsLinesWithTheirValues)
{
    // State: a run with the start texts done, the list's first line edited.
    // Action: the menu's "Копировать минимумы".  Expected: the list's lines,
    // tab-separated from f(xmin) where a line is still a minimum's line.
    ASSERT_TRUE(press().empty());
    QTextCursor first(form->Memo1->document()->firstBlock());
    first.insertText(QStringLiteral("x"));
    QMenu* menu = openMenu(chart->axisRect()->center());
    ASSERT_NE(menu, nullptr);
    choose(menu, "Копировать минимумы");
    const auto marks = chart->minima();
    EXPECT_EQ(QApplication::clipboard()->text(),
              Text("x1-й минимум= 0,6997044\n2-й минимум= 6,2464850\t") + marks[1].yText() +
                  Text("\n3-й минимум= 10,8767000\t") + marks[2].yText() + Text("\n"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ChartTest, AMarksTextsKeepTheSeparatorOfItsRun)
{
    // State: a run with the start texts done under ',', then the separator
    // changed to '.'.  Action: read the marks' texts and a tooltip, copy
    // the minima.  Expected: the texts are written when
    // read, but as the run's lines wrote them: each line still finds its
    // mark and its f(xmin) follows it in the run's separator.
    ASSERT_TRUE(press().empty());
    SetDecimalSeparator('.');
    const auto restore = qScopeGuard([] { SetDecimalSeparator(','); });
    const auto marks = chart->minima();
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[1].xText(), Text("6,2464850"));
    EXPECT_TRUE(marks[1].yText().contains(QLatin1Char(','))) << marks[1].yText().toStdString();
    EXPECT_EQ(chart->minimumToolTip(2), Text("Минимум 2\nx = 6,2464850\nf(x) = ") + marks[1].yText());
    QMenu* menu = openMenu(chart->axisRect()->center());
    ASSERT_NE(menu, nullptr);
    choose(menu, "Копировать минимумы");
    EXPECT_EQ(QApplication::clipboard()->text(), Text("1-й минимум= 0,6997044\t") + marks[0].yText() +
                                                     Text("\n2-й минимум= 6,2464850\t") + marks[1].yText() +
                                                     Text("\n3-й минимум= 10,8767000\t") + marks[2].yText() +
                                                     Text("\n"));
}

}  // namespace

// The check of each run against the true minima of f, on the chart: the
// summary, the marks of missed minima, the list's marks that rounding made,
// the pole; cancelled by a new run; the list and the series untouched.

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <qcustomplot.h>

#include "Announcer.h"
#include "Chart.h"
#include "ChartAccessible.h"
#include "Form1Fixture.h"
#include "LiteralScan.h"
#include "TruthOverlay.h"

namespace {
// Waits for the check of the last run to end; generous, for a busy machine.
bool WaitForCheck(const TForm1& form)
{
    return QTest::qWaitFor([&] { return !form.Truth->running(); }, 60000);
}

int HollowMarks(const TForm1& form)
{
    int n = 0;
    for (const TMinimumMark& mark : form.Chart1->minima())
        n += mark.hollow;
    return n;
}

// The tooltip shown after the mouse rests at pos on the chart.
QString ToolTipAt(TChart* chart, QPoint pos)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000))
        return {};
    QTest::mouseMove(chart, pos + QPoint(2, 1));
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000))
        return {};
    return QToolTip::text();
}

QPoint Pixel(TChart* chart, double x, double y)
{
    return QPointF(chart->xAxis->coordToPixel(x), chart->yAxis->coordToPixel(y)).toPoint();
}

class TruthOverlayTest : public Form1Test {
protected:
    void TearDown() override
    {
        onProgress = nullptr;
        Form1Test::TearDown();
    }

    // A press, then the check's end; what the list and the series held
    // before the check ended, to compare with after.
    void runAndCheck(const std::vector<const char*>& texts)
    {
        setTexts(texts);
        ASSERT_TRUE(press().empty());
        linesBefore = MemoLines(*form);
        pointsBefore = SeriesPoints(*form);
        marksBefore = form->Chart1->minima().size();
        ASSERT_TRUE(WaitForCheck(*form));
        form->Chart1->replot();
        // Expected of every check: the list, the series, the legend and the
        // list's marks as the run left them.
        EXPECT_EQ(MemoLines(*form), linesBefore);
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(form->Chart1->minima().size(), marksBefore);
        EXPECT_EQ(form->Chart1->legend->itemCount(), 1);
    }

    QStringList linesBefore;
    std::vector<Point> pointsBefore;
    qsizetype marksBefore = 0;
};
}  // namespace

TEST_F(TruthOverlayTest, TheStartRunFindsAllThree)
{
    // State: the start texts.  Action: press.  Expected: once the check has
    // ended, the summary says all 3 found; no mark is missed or hollow.
    runAndCheck({});
    EXPECT_EQ(form->Truth->summaryText(), Text("Найдены все 3 минимума f на [0,2; 12]"));
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(HollowMarks(*form), 0);
    // The summary is an item of the chart's plot, in its top left corner.
    ASSERT_NE(form->Truth->summary(), nullptr);
    EXPECT_TRUE(form->Chart1->hasItem(form->Truth->summary()));
    const QPointF corner = form->Truth->summary()->position->pixelPosition();
    EXPECT_NEAR(corner.x(), form->Chart1->axisRect()->left(), 1);
    EXPECT_NEAR(corner.y(), form->Chart1->axisRect()->top(), 1);
}

TEST_F(TruthOverlayTest, TheMarksAreTheChartsItemsWithTheirVerdictsAndTheResultIsSaidOnce)
{
    // State: runs whose checks judge marks in each way.  Action: press, wait
    // for the check.  Expected: after the chart's child widgets, one list
    // item per list mark (its number, x and f(x) as its name, the verdict as
    // its description), then one per missed minimum; the check's summary in
    // the chart's description and, with the number of minima, in what the
    // screen reader was told at the run's end.
    struct Item {
        int index;  // among the marks' items
        const char* nameStart;
        const char* verdictStart;
    };
    struct Row {
        const char* situation;
        std::vector<const char*> texts;
        int items;
        std::vector<Item> checked;
        const char* spoken;
    };
    const Row rows[] = {
        {"all three found", {}, 3,
         {{0, "Минимум 1, x = 0,6997044, f(x) = -17,0742700", "Минимум f"},
          {2, "Минимум 3, x = 10,8767000, f(x) = 44,6916800", "Минимум f"}},
         "Найдено 3 минимума. Найдены все 3 минимума f на [0,2; 12]"},
        {"two missed", {nullptr, nullptr, "3"}, 3,
         {{0, "Минимум 1, x = ", "Минимум f"},
          {1, "Минимум f при x ≈ 0,6997050: не найден, шаг поиска h = 3 его пропустил", "Пропущен сканированием"},
          {2, "Минимум f при x ≈ 10,8766963", "Пропущен сканированием"}},
         "Найден 1 минимум. Найден 1 из 3 минимумов f; пропущены: x ≈ 0,6997050, x ≈ 10,8766963"},
        {"the pole", {"-1", "1", "0,1"}, 2,
         {{0, "Минимум 1, x = -0,0000041", "Не минимум f: скобка [x − h; x + h] этой строки содержит полюс x = 0"},
          {1, "Минимум 2, x = ", "Минимум f"}},
         "Найдено 2 минимума. 2 строки списка — 1 минимум f и полюс x = 0"},
        {"rounding", {"6,2464857", "6,2464858", "0,00000000001"}, 96, {}, 
         "Найдено 96 минимумов. 96 строк списка — 1 минимум f и 95 скобок из-за округления"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        setTexts({"0,2", "12", "0,001", "0,00001", "0,1"});
        runAndCheck(row.texts);
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(form->Chart1);
        ASSERT_NE(chart, nullptr);
        const int widgets = chart->childCount() - row.items;
        ASSERT_GE(widgets, 0);
        ASSERT_EQ(chart->child(widgets + row.items), nullptr);
        for (const Item& item : row.checked) {
            SCOPED_TRACE(item.index);
            QAccessibleInterface* child = chart->child(widgets + item.index);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->role(), QAccessible::ListItem);
            EXPECT_EQ(child->parent(), chart);
            EXPECT_EQ(chart->indexOfChild(child), widgets + item.index);
            EXPECT_TRUE(child->text(QAccessible::Name).startsWith(Text(item.nameStart)))
                << child->text(QAccessible::Name).toStdString();
            EXPECT_TRUE(child->text(QAccessible::Description).startsWith(Text(item.verdictStart)))
                << child->text(QAccessible::Description).toStdString();
        }
        // Every hollow mark's item says that rounding made it, every other
        // list mark's that it is a minimum of f.
        for (qsizetype i = 0; i < form->Chart1->minima().size(); ++i) {
            const QString verdict = chart->child(widgets + static_cast<int>(i))->text(QAccessible::Description);
            if (form->Chart1->minima()[i].hollow) {
                EXPECT_TRUE(verdict.startsWith(Text("Не минимум f, а след округления"))) << i;
            } else if (!verdict.startsWith(Text("Не минимум f: скобка"))) {
                EXPECT_EQ(verdict, Text("Минимум f")) << i;
            }
        }
        EXPECT_TRUE(ChartDescription(*form->Chart1).contains(Text("Проверка: ") + form->Truth->summaryText()));
        // Said once the check has ended (the run's end waits for it).
        ASSERT_TRUE(QTest::qWaitFor([&] { return LastAnnouncement(form.get()) == Text(row.spoken); }, 20000))
            << LastAnnouncement(form.get()).toStdString();
    }
}

TEST_F(TruthOverlayTest, ACoarseStepMissesTwoMinima)
{
    // State: h = 3.  Action: press.  Expected: the one near 6,2 found, the two
    // others marked hollow grey at (x*, f(x*)), each with its tooltip.
    runAndCheck({nullptr, nullptr, "3"});
    ASSERT_EQ(linesBefore.size(), 1);
    EXPECT_EQ(form->Truth->summaryText(), Text("Найден 1 из 3 минимумов f; пропущены: x ≈ 0,6997050, x ≈ 10,8766963"));
    QCPGraph* missed = form->Truth->missedMarks();
    ASSERT_NE(missed, nullptr);
    ASSERT_EQ(missed->dataCount(), 2);
    EXPECT_NEAR(missed->data()->at(0)->key, 0.6997050, 1e-7);
    EXPECT_NEAR(missed->data()->at(1)->key, 10.8766963, 1e-7);
    EXPECT_EQ(missed->scatterStyle().brush().style(), Qt::NoBrush);
    EXPECT_EQ(HollowMarks(*form), 0);
    const QPoint at = Pixel(form->Chart1, missed->data()->at(0)->key, missed->data()->at(0)->value);
    EXPECT_EQ(ToolTipAt(form->Chart1, at),
              Text("Минимум f при x ≈ 0,6997050: не найден, шаг поиска h = 3 его пропустил"));
}

TEST_F(TruthOverlayTest, AStepBelowTheRoundingMarksTheBracketsItMade)
{
    // State: [6,2464857; 6,2464858], h = 0,00000000001.  Action: press.
    // Expected: 96 lines, one finds x* = 6,2464857...; the other 95 marks
    // drawn hollow, each tooltip saying why and naming the one minimum.
    runAndCheck({"6,2464857", "6,2464858", "0,00000000001"});
    ASSERT_EQ(linesBefore.size(), 96);
    EXPECT_EQ(form->Truth->summaryText(), Text("96 строк списка — 1 минимум f и 95 скобок из-за округления"));
    EXPECT_EQ(HollowMarks(*form), 95);
    const TMinimumMark* hollow = nullptr;
    for (const TMinimumMark& mark : form->Chart1->minima())
        if (mark.hollow && hollow == nullptr)
            hollow = &mark;
    ASSERT_NE(hollow, nullptr);
    // Drawn by the marks' graph without fill, not by the filled one.
    const TMinimumMarks& marks = form->Chart1->minimumMarks();
    EXPECT_EQ(marks.hollowDots()->scatterStyle().brush().style(), Qt::NoBrush);
    EXPECT_NE(marks.hollowDots()->data()->findBegin(hollow->x, false), marks.hollowDots()->data()->constEnd());
    EXPECT_EQ(marks.hollowDots()->data()->findBegin(hollow->x, false)->key, hollow->x);
    EXPECT_EQ(marks.hollowDots()->dataCount() + marks.dots()->dataCount(), form->Chart1->minima().size());
    // The view spans 1e-7, so the marks sit apart; the first hollow one's
    // tooltip, as the mouse finds it.
    const QString tip = form->Truth->toolTipAt(Pixel(form->Chart1, hollow->x, hollow->y));
    EXPECT_TRUE(tip.contains(Text("Не минимум f, а след округления"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(Text("Ближайший минимум f: x ≈ 6,2464857"))) << tip.toStdString();
}

// How many points of a dots graph lie at x.
int DotsAt(const QCPGraph* dots, double x)
{
    int n = 0;
    for (auto it = dots->data()->findBegin(x, false); it != dots->data()->constEnd() && it->key == x; ++it)
        ++n;
    return n;
}

// Each mark drawn once, by the graph of its kind: at every x, as many
// filled and hollow dots as marks of each kind there.
void ExpectDotsOfTheMarks(const TMinimumMarks& marks)
{
    EXPECT_EQ(marks.dots()->dataCount() + marks.hollowDots()->dataCount(), marks.marks().size());
    for (const TMinimumMark& mark : marks.marks()) {
        int filled = 0, hollow = 0;
        for (const TMinimumMark& other : marks.marks())
            if (other.x == mark.x)
                ++(other.hollow ? hollow : filled);
        EXPECT_EQ(DotsAt(marks.dots(), mark.x), filled) << "x = " << mark.x;
        EXPECT_EQ(DotsAt(marks.hollowDots(), mark.x), hollow) << "x = " << mark.x;
    }
}

TEST_F(TruthOverlayTest, MarksThatShareAnXAreEachDrawnOnceByTheirKind)
{
    // State: a step far below the resolution of doubles at x = 6,25, where the
    // lines' xmin, rounded to doubles, fall together: several marks at one
    // x.  Action: press, wait for the check (which draws the rounding's
    // marks hollow), then a new run (which fills them again before they go).
    // Expected: at every x as many dots of each kind as marks of that kind,
    // after the check and after each mark is filled again.
    runAndCheck({"6,2464857", "6,2464857000001", "0,00000000000000001"});
    const TMinimumMarks& marks = form->Chart1->minimumMarks();
    bool shared = false;
    for (qsizetype i = 1; i < marks.marks().size(); ++i)
        shared = shared || marks.marks()[i].x == marks.marks()[i - 1].x;
    ASSERT_TRUE(shared) << "no two marks at one x: the case is not made";
    ASSERT_GT(HollowMarks(*form), 0);
    ExpectDotsOfTheMarks(marks);
    form->Truth->clear();
    EXPECT_EQ(HollowMarks(*form), 0);
    ExpectDotsOfTheMarks(marks);
}

TEST_F(TruthOverlayTest, ABracketAroundZeroIsThePole)
{
    // State: [-1; 1], h = 0,1.  Action: press.  Expected: the first line is
    // the pole, the second the minimum at 0,69970.
    runAndCheck({"-1", "1", "0,1"});
    ASSERT_EQ(linesBefore.size(), 2);
    EXPECT_EQ(linesBefore[0], Text("1-й минимум= -0,0000041"));
    EXPECT_EQ(form->Truth->summaryText(), Text("2 строки списка — 1 минимум f и полюс x = 0"));
    EXPECT_EQ(HollowMarks(*form), 0);
}

TEST_F(TruthOverlayTest, EachLineIsJudgedOnTheBracketItsScanNarrowed)
{
    // State: the start interval, h = 1.  Action: press.  Expected: the lines
    // 0,6997032 and 6,2464870 come from the brackets [0,2; 2,2] and [5,2;
    // 7,2], which hold the true minima and not x = 0: two of three found,
    // 10,8766963 missed; no pole, and no grey mark at 0,6997.
    runAndCheck({nullptr, nullptr, "1"});
    ASSERT_EQ(linesBefore, QStringList({Text("1-й минимум= 0,6997032"), Text("2-й минимум= 6,2464870")}));
    EXPECT_EQ(form->Truth->summaryText(), Text("Найдено 2 из 3 минимумов f; пропущен: x ≈ 10,8766963"));
    QCPGraph* missed = form->Truth->missedMarks();
    ASSERT_NE(missed, nullptr);
    ASSERT_EQ(missed->dataCount(), 1);
    EXPECT_NEAR(missed->data()->at(0)->key, 10.8766963, 1e-7);
    EXPECT_EQ(HollowMarks(*form), 0);
    for (const TMinimumMark& mark : form->Chart1->minima()) {
        const QString tip = form->Truth->toolTipAt(Pixel(form->Chart1, mark.x, mark.y));
        EXPECT_FALSE(tip.isEmpty());
        EXPECT_FALSE(tip.contains(Text("полюс"))) << tip.toStdString();
        EXPECT_FALSE(tip.contains(Text("Не минимум f"))) << tip.toStdString();
    }

    // State: [0,0001; 2], h = 0,7.  Expected: its one line found the one
    // minimum, though |xmin| < h.
    runAndCheck({"0,0001", "2", "0,7"});
    ASSERT_EQ(linesBefore.size(), 1);
    EXPECT_EQ(form->Truth->summaryText(), Text("Найден единственный минимум f на [0,0001; 2]"));
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(HollowMarks(*form), 0);
}

TEST_F(TruthOverlayTest, ABracketThatHoldsThePoleAndAMinimumNamesBoth)
{
    // State: [-0,3; 2], h = 1.  Action: press.  Expected: the one line's
    // bracket [-1,3; 0,7] holds x = 0 and x* = 0,6997050: the pole, and the
    // minimum found, none missed; the mark's tooltip says both.
    runAndCheck({"-0,3", "2", "1"});
    ASSERT_EQ(linesBefore.size(), 1);
    EXPECT_EQ(form->Truth->summaryText(), Text("1 строка списка — 1 минимум f и полюс x = 0"));
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(HollowMarks(*form), 0);
    // The line's xmin lies by the pole, below the y range that keeps f's
    // shape in view: the whole graph shows its mark.
    form->Chart1->showAll();
    const TMinimumMark& mark = form->Chart1->minima().front();
    const QString tip = form->Truth->toolTipAt(Pixel(form->Chart1, mark.x, mark.y));
    EXPECT_TRUE(tip.contains(Text("содержит полюс x = 0"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(Text("Эта же скобка содержит минимум f: x ≈ 0,6997050, его нашла эта строка")))
        << tip.toStdString();
}

TEST_F(TruthOverlayTest, StepsOfAboutOneSpacingAtAMinimum)
{
    // State: steps of about one spacing of the reals at x* = 0,6997050 and
    // at 10,8766963, eps = 1 (the texts read back to 0xb.31fdd4ddb887f47p-4,
    // ...f6fp-4, h = 0x8.96e503689814384p-67, and 0xa.e06f2b6d3ff99cp+0,
    // ...9e8p+0, h = 0xb.122d3f0c90020d2p-63).  Action: press.  Expected:
    // f' in MPFR has the same sign at both ends of every line's own bracket
    // (tests/truth/ScanCheckCrossTest): no bracket holds x*, every line is
    // rounding's, and x* is missed.
    runAndCheck({"0,69970496321505669775", "0,6997049632150566999", "0,00000000000000000005820425498627476276", "1"});
    ASSERT_EQ(linesBefore.size(), 8);
    EXPECT_EQ(form->Truth->summaryText(),
              Text("8 строк списка — 0 минимумов f и 8 скобок из-за округления; пропущен: x ≈ 0,6997050"));
    EXPECT_EQ(HollowMarks(*form), 8);
    ASSERT_NE(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(form->Truth->missedMarks()->dataCount(), 1);

    runAndCheck({"10,876696314022387957", "10,876696314022387992", "0,0000000000000000012003205399595539679", "1"});
    ASSERT_EQ(linesBefore.size(), 7);
    EXPECT_EQ(form->Truth->summaryText(),
              Text("7 строк списка — 0 минимумов f и 7 скобок из-за округления; пропущен: x ≈ 10,8766963"));
    EXPECT_EQ(HollowMarks(*form), 7);
    ASSERT_NE(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(form->Truth->missedMarks()->dataCount(), 1);
}

TEST_F(TruthOverlayTest, ANewRunCancelsTheCheckUnderWay)
{
    // State: a run with h = 3 just shown, its check under way.  Action:
    // press again with the start texts before the window handles anything
    // else.  Expected: the first check's marks never appear; the second's do.
    setTexts({nullptr, nullptr, "3"});
    ASSERT_TRUE(press().empty());
    EXPECT_TRUE(form->Truth->running());
    QSignalSpy ended(form->Truth, &TTruthOverlay::finished);
    setTexts({nullptr, nullptr, "0,001"});
    ASSERT_TRUE(press().empty());
    ASSERT_TRUE(WaitForCheck(*form));
    QTest::qWait(50);  // a late delivery of the first check would come now
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(form->Truth->summaryText(), Text("Найдены все 3 минимума f на [0,2; 12]"));
}

TEST_F(TruthOverlayTest, RunsThatStopEarly)
{
    // A run refused before anything is cleared keeps the last check's marks.
    runAndCheck({nullptr, nullptr, "3"});
    setTexts({"5", "4"});
    EXPECT_EQ(press().size(), 1u);
    EXPECT_EQ(form->Truth->missedMarks()->dataCount(), 2);
    // A run whose table fails empties the chart: the marks go with it, and
    // no check starts (the scan never began).
    setTexts({"0", "1"});
    EXPECT_EQ(press().size(), 1u);
    EXPECT_FALSE(form->Truth->running());
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_TRUE(form->Truth->summaryText().isEmpty());
    // A run whose scan fails at its first centre (a - h = 0) is checked on
    // the part walked: nothing, so nothing is missed.
    setTexts({"0,001", "12", "0,001"});
    EXPECT_EQ(press().size(), 1u);
    EXPECT_TRUE(MemoLines(*form).isEmpty());
    ASSERT_TRUE(WaitForCheck(*form));
    EXPECT_EQ(form->Truth->summaryText(), Text("У f нет минимумов на [0,001; 0,001]"));
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
}

TEST_F(TruthOverlayTest, ACancelledRunIsCheckedOnThePartWalked)
{
    // State: a fresh window, h = 0,0000001 (a long run with its progress
    // dialog).  Action: Cancel clicked once the list shows its first line.
    // Expected: the check covers [0,2; x] for the x the scan reached: the
    // minimum found there, none missed; the list keeps its lines. (The scan
    // walks every centre: passing quiet stretches, this run ends at once.)
    const LiteralScanScope literal;
    setTexts({nullptr, nullptr, "0,0000001"});
    bool cancelled = false;
    onProgress = CancelOnceReady([&] { return !MemoLines(*form).isEmpty(); }, cancelled);
    const std::vector<Box> boxes = press();
    onProgress = nullptr;
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    const QStringList lines = MemoLines(*form);
    ASSERT_GE(lines.size(), 2);
    ASSERT_TRUE(WaitForCheck(*form));
    EXPECT_EQ(MemoLines(*form), lines);
    const QString summary = form->Truth->summaryText();
    EXPECT_TRUE(summary.startsWith(Text("Найден"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(Text("[0,2; "))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(Text("[0,2; 12]"))) << summary.toStdString();
    EXPECT_EQ(form->Truth->missedMarks(), nullptr);
    EXPECT_EQ(HollowMarks(*form), 0);
}

TEST_F(TruthOverlayTest, ALongSummaryStaysInsideThePlot)
{
    // State: h = 3 (two minima missed, a summary of some 70 characters), the
    // chart narrowed to 360 pixels, then to 200.  Action: press, the check's
    // end.  Expected: the summary broken into lines, each within the plot;
    // at 200 pixels at most three lines, the last shortened with "…"; the
    // whole text as summaryText(), in the summary's tooltip and in the
    // chart's description.
    const QString whole = Text("Найден 1 из 3 минимумов f; пропущены: x ≈ 0,6997050, x ≈ 10,8766963");
    struct Row {
        int width;
        bool shortened;
    };
    for (const Row row : {Row{360, false}, Row{200, true}}) {
        SCOPED_TRACE(row.width);
        form->Chart1->resize(row.width, form->Chart1->height());
        runAndCheck({nullptr, nullptr, "3"});
        QCPItemText* summary = form->Truth->summary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(form->Truth->summaryText(), whole);
        const QStringList lines = summary->text().split(QLatin1Char('\n'));
        EXPECT_GE(lines.size(), 2);
        EXPECT_LE(lines.size(), TTruthOverlay::kSummaryLines);
        EXPECT_EQ(lines.back().endsWith(QStringLiteral("…")), row.shortened) << summary->text().toStdString();
        if (!row.shortened) {
            EXPECT_EQ(lines.join(QLatin1Char(' ')), whole);
        }
        const QPointF right = summary->bottomRight->pixelPosition();
        EXPECT_LE(right.x(), form->Chart1->axisRect()->right() + 1);
        const QPointF left = summary->topLeft->pixelPosition();
        const QPoint inside = ((left + right) / 2).toPoint();
        EXPECT_EQ(ToolTipAt(form->Chart1, inside - QPoint(2, 1)), whole);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(form->Chart1)
                        ->text(QAccessible::Description)
                        .contains(whole));
    }
}

TEST_F(TruthOverlayTest, TheSummaryWritesNumbersAsTheListDoes)
{
    // State: [-10000000; -9999990], h = 1.  Action: press, the check's end.
    // Expected: the interval written as the list writes numbers, "-1E7", not
    // in C's exponent form.
    runAndCheck({"-10000000", "-9999990", "1"});
    EXPECT_TRUE(form->Truth->summaryText().endsWith(Text("[-1E7; -9999990]")))
        << form->Truth->summaryText().toStdString();
}

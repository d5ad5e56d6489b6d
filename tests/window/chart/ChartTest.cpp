// The chart as a tool: the minima marked on it and linked to the list, the
// readout under the mouse, the view's margin, the chart's menu, and Qt's own
// texts in Russian. Driven through real mouse and key events on the real
// window; message boxes and dialogs are read from the real modal windows,
// and a watchdog fails the test that leaves one nobody expected.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include <sys/resource.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include "Application.h"
#include "Button.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "FileSizeLimit.h"
#include "FloatEnv.h"
#include "FindMinima.h"
#include "LiteralScan.h"
#include "Objective.h"
#include "ReportNumber.h"
#include "SaveDialog.h"
#include "ScopedEnvironment.h"
#include "StrToFloat.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

namespace {

// Qt's own texts in Russian, loaded once the application exists, before
// the first test.
bool translationsLoaded = false;

class QtTranslations : public ::testing::Environment {
public:
    void SetUp() override { translationsLoaded = LoadQtTranslations(); }
};
::testing::Environment* const kQtTranslations = ::testing::AddGlobalTestEnvironment(new QtTranslations);

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString Report(long double value) { return QString::fromStdString(FormatReportNumber(value, DecimalSeparator())); }

// The minima that the scan reports for these texts: xmin and f(xmin) as the
// core computes them.
struct Minimum {
    long double x, fx;
};

std::vector<Minimum> ScanMinima(const char* a, const char* b, const char* h, const char* eps)
{
    std::vector<Minimum> minima;
    const char separator = DecimalSeparator();
    try {
        FindMinima(
            StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator), StrToFloat(eps, separator),
            [](const std::string&) {}, {}, [&](const FoundMinimum& found) { minima.push_back({found.xmin, f(found.xmin)}); });
    } catch (const Exception&) {
    }
    return minima;
}

QStringList MemoLines(const TForm1& form)
{
    const QString text = form.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The marks stand for exactly the minima's lines that the list holds: the
// same numbers, in order, with the same x texts.
void ExpectMarksOfTheList(const TForm1& form)
{
    const QRegularExpression minimumLine(Text("^(\\d+)-й минимум= (\\S+)$"));
    QStringList fromLines, fromMarks;
    for (const QString& line : MemoLines(form))
        if (const auto match = minimumLine.match(line); match.hasMatch())
            fromLines << match.captured(1) + QLatin1Char(' ') + match.captured(2);
    for (const TMinimumMark& mark : form.Chart1->minima())
        fromMarks << QString::number(mark.number) + QLatin1Char(' ') + mark.xText();
    EXPECT_EQ(fromMarks, fromLines);
}

// A mouse move through the window system, as the user's mouse makes it.
void MoveMouse(QWidget* widget, const QPoint& pos) { QTest::mouseMove(widget, pos); }

// The fault flags (invalid, division by zero, overflow) of the x87 status
// word, where the core's computations leave them.
unsigned X87FaultFlags()
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status & (kFpuInvalid | kFpuZeroDivide | kFpuOverflow);
}

QPoint MarkPixel(const TChart& chart, int index)
{
    const TMinimumMark& mark = chart.minima()[index];
    return QPointF(chart.xAxis->coordToPixel(mark.x), chart.yAxis->coordToPixel(mark.y)).toPoint();
}

// The colour the chart draws at a pixel of its own, rendered as on the
// screen.
QColor DrawnColour(TChart& chart, const QPoint& at)
{
    chart.replot();
    const QImage picture = chart.toPixmap().toImage();
    return picture.pixelColor(at * chart.devicePixelRatio());
}

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        chart = form->Chart1;
    }

    void TearDown() override
    {
        onProgress = nullptr;
        onFileDialog = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
    }

    void setTexts(const std::vector<const char*>& texts)
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        for (size_t i = 0; i < texts.size() && i < 5; ++i)
            if (texts[i] != nullptr)
                edits[i]->setText(Text(texts[i]));
    }

    // A press of Button1 by the mouse; the boxes it shows. The chart is
    // drawn afterwards, as the window does once the handler has returned.
    std::vector<Box> press()
    {
        auto boxes = BoxesDuring([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        chart->replot();
        return boxes;
    }

    // A right click without a drag on the chart: its menu, open.
    QMenu* openMenu(const QPoint& at)
    {
        QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Clicks the menu's entry with this text.
    void choose(QMenu* menu, const char* text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == Text(text)) {
                ASSERT_TRUE(action->isEnabled()) << text;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no menu entry " << text;
    }

    std::unique_ptr<TForm1> form;
    TChart* chart = nullptr;
};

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

// ---- Values under the mouse ------------------------------------------------------

TEST_F(ChartTest, TheReadoutShowsTheLineAtTheMouse)
{
    // State: an empty chart, then a run with table step 0,001.  Action: move
    // the mouse over the plot, beside the line, and out.  Expected: nothing
    // while the chart is empty; x at the mouse and the line's f there, with
    // the separator, close to f itself; nothing beside the line or outside.
    const QPoint centre = chart->axisRect()->center();
    MoveMouse(chart, centre);
    EXPECT_TRUE(chart->readoutText().isEmpty());

    setTexts({nullptr, nullptr, nullptr, nullptr, "0,001"});
    ASSERT_TRUE(press().empty());
    for (const int dx : {-300, -37, 0, 121, 350}) {
        SCOPED_TRACE(dx);
        const QPoint at = centre + QPoint(dx, 0);
        MoveMouse(chart, at);
        const double x = chart->xAxis->pixelToCoord(at.x());
        const auto data = form->Series1->data();
        const auto right = data->findBegin(x, false);
        ASSERT_NE(right, data->constBegin());
        ASSERT_NE(right, data->constEnd());
        const auto left = right - 1;
        const double y = left->value + (x - left->key) / (right->key - left->key) * (right->value - left->value);
        EXPECT_EQ(chart->readoutText(), Text("x = ") + Report(x) + Text("   f(x) = ") + Report(y));
        EXPECT_NEAR(y, static_cast<double>(f(x)), 1e-3);
        EXPECT_TRUE(chart->readoutText().contains(QLatin1Char(',')));
    }
    // Left of a = 0.2, in the margin: beside the line.
    MoveMouse(chart, QPoint(static_cast<int>(chart->xAxis->coordToPixel(0.1)), centre.y()));
    EXPECT_TRUE(chart->readoutText().isEmpty());
    MoveMouse(chart, centre);
    EXPECT_FALSE(chart->readoutText().isEmpty());
    MoveMouse(form->Button1, QPoint(5, 5));
    EXPECT_TRUE(chart->readoutText().isEmpty());
}

// ---- Gestures and the menu ---------------------------------------------------------

TEST_F(ChartTest, ARightDragPansAndOpensNoMenu)
{
    // State: the graph of a run.  Action: drag with the right button, then
    // a right click.  Expected: the drag moves the view and opens nothing;
    // the click opens the menu and moves nothing.
    ASSERT_TRUE(press().empty());
    const QPoint from = chart->axisRect()->center();
    const QCPRange before = chart->xAxis->range();
    QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(80, 0), chart->mapToGlobal(from + QPoint(80, 0)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, from + QPoint(80, 0));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_LT(chart->xAxis->range().lower, before.lower);
    EXPECT_NEAR(chart->xAxis->range().size(), before.size(), 1e-9);

    const QCPRange panned = chart->xAxis->range();
    QMenu* menu = openMenu(from);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, chart->contextMenu());
    EXPECT_EQ(chart->xAxis->range(), panned);
    QStringList entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    EXPECT_EQ(entries, (QStringList{Text("Сохранить изображение…"), Text("Копировать изображение"),
                                    Text("Копировать минимумы"), Text("Показать весь график"), Text("Крупнее"),
                                    Text("Мельче"), Text("Обычный размер"), Text("Показывать проверку"),
                                    Text("Отчёт…"), Text("Печать…"), Text("Справка")}));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ChartTest, TheMenuShowsTheWholeGraphAndCopiesThePicture)
{
    // State: the graph of a run, zoomed in.  Action: "Показать весь
    // график", then "Копировать изображение".  Expected: the view of a
    // double click again; a picture of the chart's size on the clipboard.
    ASSERT_TRUE(press().empty());
    const QCPRange whole = chart->xAxis->range();
    chart->xAxis->setRange(4, 5);
    chart->replot();
    choose(openMenu(chart->axisRect()->center()), "Показать весь график");
    EXPECT_EQ(chart->xAxis->range(), whole);

    QApplication::clipboard()->clear();
    choose(openMenu(chart->axisRect()->center()), "Копировать изображение");
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), chart->size() * chart->devicePixelRatio());
    // The red line is in the picture.
    bool red = false;
    for (int y = 0; y < copied.height() && !red; ++y)
        for (int x = 0; x < copied.width() && !red; ++x)
            red = copied.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

// The page size that a PDF file gives, in points.
QSizeF PdfPageSize(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString content = QString::fromLatin1(file.readAll());
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)\\s*\\]"));
    const auto match = mediaBox.match(content);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

TEST_F(ChartTest, SaveAsImageWritesPngAndPdf)
{
    // State: the graph of a run.  Action: "Сохранить изображение…"; in the
    // file dialog, the name it proposes; then a name typed in, as PNG, and
    // again with the PDF format chosen.  Expected: the proposed name; the
    // files exist and have the chart's size.
    ASSERT_TRUE(press().empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        bool choosePdf;
        const char* proposedAfterChoice;
    } cases[] = {
        {"chart.png", false, "График f(x).png"},
        {"chart", true, "График f(x).pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString proposed, proposedAfterChoice, acceptText;
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            proposed = name->text();
            if (c.choosePdf) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            proposedAfterChoice = name->text();
            name->setFocus();
            name->selectAll();
            // The user goes to the folder, then types the name.
            dialog->setDirectory(folder.path());
            QTest::keyClicks(name, QString::fromUtf8(c.name));
            acceptText = save->text();
            QTest::mouseClick(save, Qt::LeftButton);
        };
        choose(openMenu(chart->axisRect()->center()), "Сохранить изображение…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
        EXPECT_EQ(proposed, Text("График f(x).png"));
        EXPECT_EQ(proposedAfterChoice, Text(c.proposedAfterChoice));
        if (translationsLoaded) {
            EXPECT_NE(acceptText, QStringLiteral("&Save"));
            EXPECT_TRUE(acceptText.contains(QRegularExpression(Text("[а-яА-Я]")))) << acceptText.toStdString();
        }
    }
    const QImage png(folder.filePath(QStringLiteral("chart.png")));
    ASSERT_FALSE(png.isNull());
    // The chart at its size, and under it the line of the function and the
    // inputs, in the saved file only.
    EXPECT_EQ(png.width(), chart->width());
    EXPECT_GT(png.height(), chart->height() + 8);
    EXPECT_LT(png.height(), chart->height() + 60);
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    const QSizeF page = PdfPageSize(pdf);
    EXPECT_NEAR(page.width(), chart->width(), 1);
    EXPECT_NEAR(page.height(), png.height(), 1);
}

// The share of a picture's pixels that are dark: text, ticks and frames.
double DarkShare(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::int64_t dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            dark += line[x] < 100;
    }
    return static_cast<double>(dark) / (static_cast<double>(gray.width()) * gray.height());
}

TEST_F(ChartTest, ThePdfLooksAsTheChartDoes)
{
    // State: the graph of the start run.  Action: the chart saved as PDF,
    // the page drawn by poppler at one pixel a point, beside the chart's own
    // picture.  Expected: the same size, and about as much dark ink: text
    // at the size it has on the screen, not a page covered by giant digits.
    ASSERT_TRUE(press().empty());
    TChart* chart = form->Chart1;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(chart->saveImage(pdf));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is not installed";
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(120000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const QImage screen = chart->toPixmap().toImage();
    EXPECT_NEAR(page.width(), screen.width(), 1);
    // Below the plot, the caption's line of the function and the inputs.
    EXPECT_GT(page.height(), screen.height() + 8);
    EXPECT_GT(DarkShare(page.copy(0, screen.height(), page.width(), page.height() - screen.height())), 0.001);
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(120000));
    const QString caption = QString::fromUtf8(words.readAllStandardOutput());
    for (const char* part : {"e^x/x^3", "a = 0,2;", "b = 12;", "h = 0,001;", "eps = 0,00001;", "шаг таблицы = 0,1"})
        EXPECT_TRUE(caption.contains(Text(part))) << part << " in " << caption.toStdString();
    const double onPage = DarkShare(page.copy(0, 0, page.width(), screen.height()));
    const double onScreen = DarkShare(screen);
    EXPECT_GT(onScreen, 0.001);
    EXPECT_LT(onPage, 1.5 * onScreen) << "page " << onPage << ", screen " << onScreen;
    EXPECT_GT(onPage, onScreen / 1.5) << "page " << onPage << ", screen " << onScreen;
}

// A save through the menu and the file dialog: the folder the dialog
// started in, and the boxes shown (a refused name keeps the dialog open, and
// it is then cancelled).
struct SaveSeen {
    QString startFolder;
    std::vector<Box> boxes;
};

SaveSeen SaveThroughDialog(ChartTest& test, TChart* chart, const QString& folder, const QString& name)
{
    SaveSeen seen;
    bool handled = false;
    onFileDialog = [&](QFileDialog* dialog) {
        handled = true;
        seen.startFolder = dialog->directory().absolutePath();
        const FileDialogParts parts = PartsOf(dialog);
        if (!parts)
            return;
        QLineEdit* edit = parts.name;
        dialog->setDirectory(folder);
        edit->setFocus();
        edit->selectAll();
        // Set whole: the name field's completion would otherwise finish a
        // typed name with a file already there.
        edit->setText(name);
        // Clicked once the watchdog is free again, so that it reads the
        // boxes that the click opens.
        QPushButton* save = parts.save;
        QTimer::singleShot(0, dialog, [dialog, save] {
            QTest::mouseClick(save, Qt::LeftButton);
            // Still open: the name was refused.
            if (dialog->isVisible())
                dialog->reject();
        });
    };
    seen.boxes = BoxesDuring([&] {
        const QPoint at = chart->axisRect()->center();
        QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            ADD_FAILURE() << "no menu";
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == Text("Сохранить изображение…"))
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return handled && QApplication::activeModalWidget() == nullptr; }, 20000));
        // The offscreen platform gives the window back its activation only
        // when asked.
        chart->window()->activateWindow();
    });
    (void)test;
    return seen;
}

// The files in a folder and below it.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

TEST_F(ChartTest, TheFormatFollowsTheNamesSuffixElseTheTypeChosen)
{
    // State: the graph of a run.  Action: a name typed in the file dialog,
    // with PNG or PDF chosen as the type.  Expected: a name ending in .png
    // or .pdf is written in that format whatever the type; any other name
    // (one with a dot, to which the dialog adds no suffix, or one with a
    // blank after its suffix) is kept as typed and written in the type
    // chosen. A type chosen after the name changes only the name's suffix,
    // not the folder typed before it.
    ASSERT_TRUE(press().empty());
    const struct {
        const char* name;
        bool choosePdf;
        const char* file;
        bool pdf;
        bool typedFirst = false;
    } cases[] = {
        {"График v1.2", true, "График v1.2", true},   {"График v1.2", false, "График v1.2", false},
        {"chart.pdf ", true, "chart.pdf ", true},      {"chart.", true, "chart.", true},
        {"chart.png", true, "chart.png", false},        {"chart.PDF", false, "chart.PDF", true},
        {"chart", true, "chart.pdf", true},             {"chart", false, "chart.png", false},
        {"sub/chart", true, "sub/chart.pdf", true, true}, {"sub/chart.png", true, "sub/chart.pdf", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.choosePdf ? " as PDF" : " as PNG"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid() && QDir(folder.path()).mkdir(QStringLiteral("sub")));
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            dialog->setDirectory(folder.path());
            const auto type = [&] {
                name->setFocus();
                name->selectAll();
                name->setText(Text(c.name));
            };
            // A name typed before the type is chosen keeps its folder.
            if (c.typedFirst)
                type();
            if (c.choosePdf) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            if (!c.typedFirst)
                type();
            QTest::mouseClick(save, Qt::LeftButton);
        };
        choose(openMenu(chart->axisRect()->center()), "Сохранить изображение…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
        form->activateWindow();
        EXPECT_EQ(FilesIn(folder.path()), QStringList{folder.filePath(Text(c.file))});
        QFile file(folder.filePath(Text(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray start = file.read(8);
        EXPECT_EQ(start.startsWith("%PDF-"), c.pdf) << start.toHex().toStdString();
        EXPECT_EQ(start.startsWith("\x89PNG"), !c.pdf) << start.toHex().toStdString();
    }
}

TEST_F(ChartTest, ASaveThatCannotBeWrittenWholeLeavesNoFileAndSaysSo)
{
    // State: the graph of a run; files may grow to 2000 bytes only, less
    // than either picture takes.  Action: save as PNG, then as PDF, through
    // the menu and the file dialog; then the same without the limit.
    // Expected: each failed save says so in the message, with the file's
    // name, and leaves no file at all (no part of the picture, no temporary
    // file); without the limit both are written.
    ASSERT_TRUE(press().empty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"chart.png", "chart.pdf"}) {
        SCOPED_TRACE(name);
        SaveSeen seen;
        {
            const FileSizeLimit limit(2000);
            seen = SaveThroughDialog(*this, chart, folder.path(), Text(name));
        }
        ASSERT_EQ(seen.boxes.size(), 1u) << seen.boxes.back().text.toStdString();
        EXPECT_EQ(seen.boxes[0].text, Text("Не удалось сохранить график в файл\n") + folder.filePath(Text(name)));
        EXPECT_TRUE(FilesIn(folder.path()).isEmpty()) << FilesIn(folder.path()).join(' ').toStdString();
    }
    for (const char* name : {"chart.png", "chart.pdf"}) {
        SCOPED_TRACE(name);
        const SaveSeen seen = SaveThroughDialog(*this, chart, folder.path(), Text(name));
        EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().text.toStdString();
        EXPECT_GT(QFileInfo(folder.filePath(Text(name))).size(), 2000);
    }
    EXPECT_EQ(FilesIn(folder.path()).size(), 2);
}

TEST_F(ChartTest, TheFileDialogRefusesQuotesAvoidsSystemFoldersAndWritesNoSettings)
{
    // State: the graph of a run; HOME and XDG_CONFIG_HOME in an empty
    // folder, where Qt keeps its own settings by default.  Action: save
    // under a name with a double quote; a save that works; the dialog with
    // a folder in /proc, /sys or /dev remembered; the dialog again.
    // Expected: the quoted name refused with a message, and nothing written;
    // the save written; the dialog never starts in a system folder, and
    // starts in the folder of the last save; no QtProject.conf, no file at
    // all in the home folder.
    ASSERT_TRUE(press().empty());
    QTemporaryDir home, pictures;
    ASSERT_TRUE(home.isValid() && pictures.isValid());
    ScopedEnvironmentVariable homeVariable("HOME"), configVariable("XDG_CONFIG_HOME");
    homeVariable.Set(home.path().toUtf8().constData());
    configVariable.Set(home.filePath(QStringLiteral(".config")).toUtf8().constData());
    // Where Qt would write in a program started with that home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));

    const SaveSeen quoted = SaveThroughDialog(*this, chart, pictures.path(), Text("a\"b\".png"));
    ASSERT_EQ(quoted.boxes.size(), 1u);
    EXPECT_TRUE(quoted.boxes[0].text.startsWith(Text("Имя файла не может содержать кавычки"))) << quoted.boxes[0].text.toStdString();
    EXPECT_TRUE(FilesIn(pictures.path()).isEmpty());

    const SaveSeen saved = SaveThroughDialog(*this, chart, pictures.path(), Text("chart.png"));
    EXPECT_TRUE(saved.boxes.empty());
    EXPECT_TRUE(QFile::exists(pictures.filePath(QStringLiteral("chart.png"))));
    // A folder remembered in /proc (or /sys, /dev) is not where the dialog
    // starts: there, merely listing a file can block.
    for (const char* system : {"/proc", "/proc/self", "/sys", "/dev"}) {
        QString folder = QString::fromUtf8(system);
        QString started;
        onFileDialog = [&](QFileDialog* dialog) {
            started = dialog->directory().absolutePath();
            dialog->reject();
        };
        EXPECT_TRUE(AskImageFileName(form.get(), folder).isEmpty());
        EXPECT_FALSE(started.isEmpty());
        EXPECT_FALSE(IsSystemFolder(started)) << system << " -> " << started.toStdString();
    }
    form->activateWindow();
    const SaveSeen again = SaveThroughDialog(*this, chart, pictures.path(), Text("chart2.png"));
    EXPECT_EQ(again.startFolder, QDir(pictures.path()).canonicalPath());

    EXPECT_TRUE(FilesIn(home.path()).isEmpty()) << FilesIn(home.path()).join(' ').toStdString();
}

TEST(SaveDialog, SystemFolders)
{
    // Action: paths in and beside /proc, /sys and /dev.  Expected: only
    // those inside them count as system folders.
    const struct {
        const char* path;
        bool system;
    } cases[] = {
        {"/proc", true},        {"/proc/self", true}, {"/sys/kernel", true}, {"/dev", true},
        {"/dev/shm/x/y", true}, {"/process", false},  {"/tmp", false},       {"/devices", false},
        {"/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSystemFolder(QString::fromUtf8(c.path)), c.system) << c.path;
}

// ---- Qt's own texts ---------------------------------------------------------------

// The entries of the context menu that a right click opens on widget.
QStringList ContextMenuEntries(QWidget* widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return {};
    QStringList entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    QTest::keyClick(menu, Qt::Key_Escape);
    return entries;
}

TEST_F(ChartTest, QtsOwnTextsAreRussianAndTheMessageBoxKeepsOk)
{
    // State: Qt's Russian translations loaded (skipped when they are not
    // installed).  Action: the context menu of a field and of the list; a
    // refused key.  Expected: Russian entries, no English one; the program
    // message box still has its single "OK".
    if (!translationsLoaded)
        GTEST_SKIP() << "Qt's Russian translations (qt6-translations-l10n) are not installed";
    const QRegularExpression cyrillic(Text("[а-яА-Я]"));
    for (QWidget* widget : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Memo1->viewport())}) {
        SCOPED_TRACE(widget->metaObject()->className());
        const QStringList entries = ContextMenuEntries(widget);
        ASSERT_GE(entries.size(), 5);
        for (const QString& entry : entries)
            EXPECT_TRUE(entry.contains(cyrillic)) << entry.toStdString();
        for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
            EXPECT_FALSE(entries.contains(QString::fromLatin1(english))) << english;
    }
    form->Edit1->setFocus();
    const auto boxes = BoxesDuring([&] { QTest::keyClick(form->Edit1, Qt::Key_X); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
}

}  // namespace

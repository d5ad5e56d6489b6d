// The window, driven through real key and mouse events on its real widgets.
// Message boxes are read from the real modal box and closed by a key press;
// a watchdog fails the test that leaves a modal box nobody expected.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Application.h"
#include "BitBtn.h"
#include "Button.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "Form1Fixture.h"
#include "HandlerBinding.h"
#include "ScopedEnvironment.h"
#include "Unit1.h"

namespace {

// ---- Start state and layout ----------------------------------------------

TEST_F(Form1Test, StartState)
{
    // State: a new window.  Expected: the start texts, an empty list and an
    // empty chart titled "TChart", the focus in Edit1 with "0,2" selected.
    EXPECT_EQ(Form1, form.get());
    EXPECT_EQ(form->windowTitle(), Text("Form1"));
    EXPECT_EQ(form->Edit1->text(), Text("0,2"));
    EXPECT_EQ(form->Edit2->text(), Text("12"));
    EXPECT_EQ(form->Edit3->text(), Text("0,001"));
    EXPECT_EQ(form->Edit4->text(), Text("0,00001"));
    EXPECT_EQ(form->Edit5->text(), Text("0,1"));
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_EQ(form->Chart1->titleElement()->text(), Text("TChart"));
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(form->Edit1->selectedText(), Text("0,2"));
}

TEST_F(Form1Test, TheWindowFitsItsScreen)
{
    // State: a new window on the screen that the test program is given: a
    // desktop, a laptop's 1366 x 768, or 1280 x 1024 at Qt's scale factor 3
    // (GOLDMIN_EXPECTED_FRAME: the frame expected there, or "available").
    // Expected: at (192, 221), 870 x 640, where that fits the screen's
    // available area; else moved onto it as little as it takes, at that size
    // where it fits, else taking the available area, its scroll area
    // showing the rest; the controls at their places in the contents.
    const QRect available = form->screen()->availableGeometry();
    const QString wanted = qEnvironmentVariable("GOLDMIN_EXPECTED_FRAME");
    QRect expected(192, 221, 870, 640);
    if (wanted == QStringLiteral("available")) {
        expected = available;
    } else if (!wanted.isEmpty()) {
        const QStringList parts = wanted.split(QLatin1Char(','));
        ASSERT_EQ(parts.size(), 4);
        expected = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    }
    ASSERT_TRUE(available.contains(expected));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry() == expected; }, 20000))
        << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width()
        << "x" << form->frameGeometry().height() << " on " << available.width() << "x" << available.height();
    const bool cut = expected.width() < 870 || expected.height() < 640;
    QTest::qWait(0);
    EXPECT_EQ(form->Scroller->verticalScrollBar()->isVisible() || form->Scroller->horizontalScrollBar()->isVisible(),
              cut);
    EXPECT_EQ(form->Button1->geometry(), QRect(16, 504, 241, 49));
    EXPECT_EQ(form->Memo1->geometry(), QRect(536, 456, 305, 137));
}

TEST_F(Form1Test, LayoutTable)
{
    // State: a new window.  Expected: every control at its place and size,
    // with its font height and text; the window at (192, 221), 870 x 640.
    EXPECT_EQ(form->pos(), QPoint(192, 221));
    EXPECT_EQ(form->frameGeometry().size(), QSize(870, 640));
    const struct {
        QWidget* widget;
        QRect place;
        int pixels;
    } fixed[] = {
        {form->Edit1, {24, 48, 57, 37}, 24},    {form->Edit2, {104, 48, 57, 37}, 24},
        {form->Edit3, {248, 48, 81, 37}, 24},   {form->Edit4, {440, 48, 129, 37}, 24},
        {form->Edit5, {704, 48, 81, 37}, 24},   {form->Chart1, {8, 96, 849, 321}, -1},
        {form->Button1, {16, 504, 241, 49}, 32}, {form->Memo1, {536, 456, 305, 137}, 16},
        {form->BitBtn1, {288, 504, 225, 49}, 32},
    };
    for (const auto& c : fixed) {
        EXPECT_EQ(c.widget->geometry(), c.place) << c.widget->metaObject()->className();
        if (c.pixels > 0) {
            EXPECT_EQ(c.widget->font().pixelSize(), c.pixels) << c.widget->metaObject()->className();
        }
    }
    const struct {
        QLabel* label;
        QPoint place;
        int pixels;
        const char* text;
    } labels[] = {
        {form->Label1, {24, 8}, 32, "Интервал"},
        {form->Label2, {208, 8}, 32, "Шаг поиска"},
        {form->Label3, {416, 8}, 32, "Погрешность"},
        {form->Label4, {656, 8}, 32, "Шаг таблицы"},
        {form->Label5, {576, 424}, 24, "Минимумы функции:"},
        {form->Label6, {16, 440}, 24, "Исходная функция f(x)=e^x/x^3-30cos(x)"},
    };
    for (const auto& c : labels) {
        EXPECT_EQ(c.label->pos(), c.place) << c.text;
        EXPECT_EQ(c.label->font().pixelSize(), c.pixels) << c.text;
        EXPECT_EQ(c.label->text(), Text(c.text));
        // Sized to its text, and inside the area the controls span.
        EXPECT_EQ(c.label->size(), c.label->sizeHint()) << c.text;
        EXPECT_LE(c.label->geometry().right(), 857) << c.text;
    }
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form->Button1->text(), Text("Найти минимум"));
    EXPECT_EQ(form->BitBtn1->text(), Text("&Close"));
    EXPECT_FALSE(form->BitBtn1->icon().isNull());
    EXPECT_EQ(form->Contents->size(), QSize(857, 593));
}

TEST_F(Form1Test, ChartSettings)
{
    // State: a new window.  Expected: one red line without markers, its
    // legend entry "Функция f(x)", the one entry (the minima's dots, filled
    // and hollow, are no series); rectangle zoom with the left button, wheel
    // zoom; the chart takes the focus by a click only, never by Tab.
    ASSERT_EQ(form->Chart1->graphCount(), 3);
    EXPECT_EQ(form->Chart1->graph(0), form->Series1);
    EXPECT_EQ(form->Chart1->graph(1), form->Chart1->minimumMarks().dots());
    EXPECT_EQ(form->Chart1->legend->itemCount(), 1);
    EXPECT_EQ(form->Series1->pen().color(), QColor(Qt::red));
    EXPECT_EQ(form->Series1->scatterStyle().shape(), QCPScatterStyle::ssNone);
    EXPECT_EQ(form->Series1->lineStyle(), QCPGraph::lsLine);
    EXPECT_EQ(form->Series1->name(), Text("Функция f(x)"));
    EXPECT_TRUE(form->Chart1->legend->visible());
    EXPECT_EQ(form->Chart1->legend->font().pixelSize(), 19);
    EXPECT_EQ(form->Chart1->selectionRectMode(), QCP::srmZoom);
    EXPECT_TRUE(form->Chart1->interactions().testFlag(QCP::iRangeZoom));
    EXPECT_EQ(form->Chart1->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(form->Chart1->axisRect()->backgroundBrush().style(), Qt::NoBrush);
}

TEST_F(Form1Test, ChartPansWithTheRightButtonAndDoubleClickShowsAll)
{
    // State: the graph of a run, zoomed in.  Action: drag with the right
    // button, then double click.  Expected: the view moves with the drag;
    // the double click shows the whole graph again.
    ASSERT_TRUE(press().empty());
    TChart* chart = form->Chart1;
    chart->xAxis->setRange(4, 6);
    chart->replot();
    const QPoint from = chart->axisRect()->center();
    QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(100, 0), chart->mapToGlobal(from + QPoint(100, 0)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, from + QPoint(100, 0));
    EXPECT_LT(chart->xAxis->range().lower, 4);
    EXPECT_LT(chart->xAxis->range().upper, 6);
    EXPECT_NEAR(chart->xAxis->range().size(), 2, 1e-9);

    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, from);
    // [0.2, 12] with the view's margin on each side.
    EXPECT_NEAR(chart->xAxis->range().lower, 0.2 - kChartMargin * 11.8, 1e-12);
    EXPECT_NEAR(chart->xAxis->range().upper, 12 + kChartMargin * 11.8, 1e-12);
}

TEST_F(Form1Test, TabOrderSkipsTheChartAndWrapsAround)
{
    // State: focus in Edit1.  Action: Tab around, then Shift+Tab back.
    // Expected: Edit1..Edit5, Button1, Memo1, BitBtn1, Edit1; reversed back;
    // each field entered by Tab has its whole text selected.
    const std::vector<QWidget*> order = {form->Edit2,   form->Edit3, form->Edit4,   form->Edit5,
                                         form->Button1, form->Memo1, form->BitBtn1, form->Edit1};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
        if (auto* field = qobject_cast<TEdit*>(expected)) {
            EXPECT_EQ(field->selectedText(), field->text());
        }
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), *it) << (*it)->metaObject()->className();
    }
}

TEST_F(Form1Test, MouseClickPlacesTheCaretWithoutSelecting)
{
    // Action: click into Edit4.  Expected: focus there, nothing selected.
    QTest::mouseClick(form->Edit4, Qt::LeftButton, Qt::NoModifier, QPoint(5, 18));
    EXPECT_EQ(QApplication::focusWidget(), form->Edit4);
    EXPECT_FALSE(form->Edit4->hasSelectedText());
}

// ---- Closing -------------------------------------------------------------------

TEST_F(Form1Test, WaysToClose)
{
    // Action: each way to press the close button.  Expected: the window
    // closes; Escape on it does not.
    const struct {
        const char* way;
        std::function<void(TForm1&)> act;
        bool closes;
    } ways[] = {
        {"click", [](TForm1& f) { QTest::mouseClick(f.BitBtn1, Qt::LeftButton); }, true},
        {"Enter on it", [](TForm1& f) { f.BitBtn1->setFocus(); QTest::keyClick(f.BitBtn1, Qt::Key_Return); }, true},
        {"C on Button1", [](TForm1& f) { f.Button1->setFocus(); QTest::keyClick(f.Button1, Qt::Key_C); }, true},
        {"C on BitBtn1", [](TForm1& f) { f.BitBtn1->setFocus(); QTest::keyClick(f.BitBtn1, Qt::Key_C); }, true},
        {"Alt+C in a field",
         [](TForm1& f) {
             ASSERT_EQ(QApplication::focusWidget(), f.Edit1);
             QTest::keyClick(f.Edit1, Qt::Key_C, Qt::AltModifier);
         }, true},
        {"Escape on it", [](TForm1& f) { f.BitBtn1->setFocus(); QTest::keyClick(f.BitBtn1, Qt::Key_Escape); },
         false},
        {"X on Button1", [](TForm1& f) { f.Button1->setFocus(); QTest::keyClick(f.Button1, Qt::Key_X); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        EXPECT_TRUE(BoxesDuring([&] { way.act(*form); }).empty());
        // An access key presses its button with a short visible delay.
        (void)QTest::qWaitFor([&] { return !form->isVisible(); }, way.closes ? 2000 : 300);
        EXPECT_EQ(form->isVisible(), !way.closes);
    }
}

TEST_F(Form1Test, SmallWindowScrollsAndNothingMoves)
{
    // Action: make the window 400 x 300.  Expected: both scroll bars; the
    // controls keep their places and sizes.
    const QRect memo = form->Memo1->geometry();
    form->resize(400, 300);
    QApplication::processEvents();
    EXPECT_TRUE(form->Scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->Scroller->verticalScrollBar()->isVisible());
    EXPECT_EQ(form->Memo1->geometry(), memo);
    EXPECT_EQ(form->Contents->size(), QSize(857, 593));
    // Tab to a hidden control scrolls it into view.
    form->BitBtn1->setFocus();
    QTest::keyClick(form->BitBtn1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_GT(form->Scroller->verticalScrollBar()->value(), 0);
}

TEST_F(Form1Test, LocaleChangeReadsTheSeparatorAgain)
{
    // State: separator ',', the environment now names the C locale.
    // Action: Qt delivers a locale change.  Expected: the separator is read
    // again ('.'), and the C library's numbers stay in the "C" locale.
    const ScopedEnvironmentVariable all("LC_ALL", "C");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &change);
    EXPECT_EQ(DecimalSeparator(), '.');
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// ---- Handler binding ---------------------------------------------------------

TEST(HandlerBinding, EveryExceptionEndsInTheErrorBox)
{
    // Action: handlers that throw each kind.  Expected: one error box each,
    // with the message and its full stop, and no exception out of the call.
    const struct {
        const char* kind;
        std::function<void()> handler;
        const char* shown;
    } cases[] = {
        {"Exception", [] { throw EZeroDivide(); }, "Floating point division by zero."},
        {"std::exception", [] { throw std::runtime_error("bad thing"); }, "bad thing."},
        {"anything", [] { throw 42; }, "Unknown exception."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto boxes = BoxesDuring([&] { Bind(c.handler)(); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Text(c.shown));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, ApplicationTitle());
    }
}

}  // namespace

// The window, driven through real key and mouse events on its real widgets.
// Message boxes are read from the real modal box and closed by a key press;
// a watchdog fails the test that leaves a modal box nobody expected.
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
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
#include "FloatEnv.h"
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

// ---- Key filters ------------------------------------------------------------

enum class KeyOutcome { Typed, Refused };

struct Keystroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    KeyOutcome inSignedField;    // Edit1, Edit2
    KeyOutcome inUnsignedField;  // Edit3, Edit4, Edit5
};

TEST_F(Form1Test, KeyFilterTable)
{
    // State: a field holding "12" with the caret at its end.  Action: one
    // keystroke.  Expected: the character is typed, or refused with the
    // field's message and the field unchanged (text, selection, focus).
    constexpr KeyOutcome typed = KeyOutcome::Typed, refused = KeyOutcome::Refused;
    const Keystroke keys[] = {
        {"0", Qt::Key_0, Qt::NoModifier, "0", typed, typed},
        {"5", Qt::Key_5, Qt::NoModifier, "5", typed, typed},
        {"9", Qt::Key_9, Qt::NoModifier, "9", typed, typed},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", typed, typed},
        {"comma", Qt::Key_Comma, Qt::NoModifier, ",", typed, typed},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", typed, refused},
        {"full stop", Qt::Key_Period, Qt::NoModifier, ".", refused, refused},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", refused, refused},
        {"plus", Qt::Key_Plus, Qt::ShiftModifier, "+", refused, refused},
        {"e", Qt::Key_E, Qt::NoModifier, "e", refused, refused},
        {"E", Qt::Key_E, Qt::ShiftModifier, "E", refused, refused},
        {"Cyrillic zhe", Qt::Key_unknown, Qt::NoModifier, "ж", refused, refused},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", refused, refused},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", refused, refused},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", refused, refused},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18", refused, refused},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a", refused, refused},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", refused, refused},
    };
    for (int number = 1; number <= 5; ++number) {
        const bool signedField = number <= 2;
        const QString message = Text(signedField ? kSignedField : kUnsignedField);
        for (const Keystroke& k : keys) {
            SCOPED_TRACE(std::string("Edit") + char('0' + number) + ", " + k.name);
            TEdit* field = edit(number);
            field->setFocus();
            field->setText(QStringLiteral("12"));
            field->setCursorPosition(2);
            QApplication::clipboard()->setText(QStringLiteral("77"));
            const QString text = Text(k.text);

            const auto boxes = BoxesDuring([&] { QTest::sendKeyEvent(QTest::Click, field, k.key, text, k.modifiers); });

            if ((signedField ? k.inSignedField : k.inUnsignedField) == KeyOutcome::Typed) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(field->text(), QStringLiteral("12") + text);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, message);
                EXPECT_EQ(field->text(), QStringLiteral("12"));
                EXPECT_EQ(field->cursorPosition(), 2);
                EXPECT_FALSE(field->hasSelectedText());
            }
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("77"));  // Ctrl+C, Ctrl+X copy nothing
        }
    }
}

TEST_F(Form1Test, KeysThatTypeNothingPassWithoutAMessage)
{
    // State: Edit3 holding "123", caret at the end.  Action: Backspace,
    // Left, Home, Delete, End, an Alt combination.  Expected: no message,
    // the field edits as usual.
    form->Edit3->setFocus();
    form->Edit3->setText(QStringLiteral("123"));
    form->Edit3->setCursorPosition(3);
    const auto boxes = BoxesDuring([&] {
        QTest::keyClick(form->Edit3, Qt::Key_Backspace);  // "12"
        QTest::keyClick(form->Edit3, Qt::Key_Left);
        QTest::keyClick(form->Edit3, Qt::Key_Home);
        QTest::keyClick(form->Edit3, Qt::Key_Delete);  // "2"
        QTest::keyClick(form->Edit3, Qt::Key_End);
        QTest::keyClick(form->Edit3, Qt::Key_5, Qt::AltModifier);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("2"));

    // Backspace in an empty field: nothing happens, no message.
    form->Edit3->clear();
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Edit3, Qt::Key_Backspace); }).empty());
    EXPECT_TRUE(form->Edit3->text().isEmpty());
}

TEST_F(Form1Test, RefusedKeyKeepsTheSelectionAndTheBoxIsTheProgramMessageBox)
{
    // State: Edit2 "123" with "2" selected.  Action: type "x"; close the box
    // by Escape.  Expected: a box captioned with the program's title, no
    // icon, one "OK", the message on its line; afterwards "2" still selected.
    form->Edit2->setFocus();
    form->Edit2->setText(QStringLiteral("123"));
    form->Edit2->setSelection(1, 1);
    const auto boxes = BoxesDuring([&] { QTest::keyClick(form->Edit2, Qt::Key_X); }, Qt::Key_Escape);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, ApplicationTitle());
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("123"));
    EXPECT_EQ(form->Edit2->selectedText(), QStringLiteral("2"));
}

TEST_F(Form1Test, EnterChainToTheButton)
{
    // Action: Enter in Edit1, then "5".  Expected: focus in Edit2 with "12"
    // selected, which the 5 replaces.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->selectedText(), QStringLiteral("12"));
    QTest::keyClick(form->Edit2, Qt::Key_5);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("5"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("0,2"));  // Enter left Edit1 as it was
    form->Edit2->setText(QStringLiteral("12"));

    // Action: Enter from Edit2 on along the chain.  Expected: Edit3, Edit4,
    // Edit5, then Button1, and nothing has run; Enter on Button1 runs.
    const std::vector<QWidget*> chain = {form->Edit3, form->Edit4, form->Edit5, form->Button1};
    for (QWidget* next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Button1, Qt::Key_Return); }).empty());
    EXPECT_EQ(form->Series1->dataCount(), 119);
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

// ---- The find-minimum command ---------------------------------------------------

TEST_F(Form1Test, StartTextsGiveTheGraphAndThreeMinima)
{
    // Action: press Button1 with the start texts.  Expected: 119 points from
    // (0.2, f(0.2)) to about (12, 68.871); the three report lines.
    EXPECT_TRUE(press().empty());
    const auto points = SeriesPoints(*form);
    ASSERT_EQ(points.size(), 119u);
    EXPECT_EQ(points.front().x, 0.2);
    EXPECT_EQ(points.back().x, 12.0);
    EXPECT_NEAR(points.back().y, 68.871, 0.001);
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_LT(points[i - 1].x, points[i].x);
    EXPECT_EQ(points, TablePoints(QStringLiteral("0,2"), QStringLiteral("12"), QStringLiteral("0,1")));
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0,6997044"), Text("2-й минимум= 6,2464850"),
                                             Text("3-й минимум= 10,8767000")}));
    EXPECT_NEAR(form->Chart1->xAxis->range().lower, 0.2 - kChartMargin * 11.8, 1e-12);
}

TEST_F(Form1Test, MemoTakesTypingAndTheNextRunEmptiesIt)
{
    // State: a run done.  Action: type into Memo1, including C, then run
    // again.  Expected: the typing shows; the run leaves only its lines.
    ASSERT_TRUE(press().empty());
    form->Memo1->setFocus();
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo1, QStringLiteral(" cc"));
    EXPECT_TRUE(form->Memo1->toPlainText().endsWith(QStringLiteral(" cc")));
    EXPECT_TRUE(form->isVisible());  // C in the list types, it does not close
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

struct FailureRow {
    const char* situation;
    std::vector<const char*> texts;  // Edit1..Edit5, nullptr keeps the start text
    std::vector<const char*> boxes;  // the texts shown, in order
    QMessageBox::Icon icon;          // of the box
    enum { Unchanged, Table } series;
    enum { Kept, Emptied } memo;
    const char* firstLine;  // Emptied: the lines after the run start with this, nullptr for none
    Qt::Key closeBy = Qt::Key_Return;  // the key that closes each box
};

TEST_F(Form1Test, FailureTable)
{
    // State: a run with the start texts done (119 points, three lines).
    // Action: new texts, press.  Expected: the boxes of the row; the chart
    // as before, or the points the table makes up to its failure; the list
    // as before, or emptied and refilled up to the failure. A step that
    // cannot move x, a list of more than 5,000,000 minima, or a table too
    // large, is refused before anything is cleared: one program message, chart and list as before.
    const FailureRow rows[] = {
        {"Edit3 empty", {nullptr, nullptr, ""}, {kEmptyField}, QMessageBox::NoIcon, FailureRow::Unchanged,
         FailureRow::Kept, nullptr},
        {"several empty: one box", {"", nullptr, nullptr, "", ""}, {kEmptyField}, QMessageBox::NoIcon,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"blanks only are not empty", {" "}, {"' ' is not a valid floating point value."}, QMessageBox::Critical,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"Edit1 '-'", {"-"}, {"'-' is not a valid floating point value."}, QMessageBox::Critical,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"first failing text reported", {"1,2,3", "--4"}, {"'1,2,3' is not a valid floating point value."},
         QMessageBox::Critical, FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"Edit4 fails", {nullptr, nullptr, nullptr, "1e5000"}, {"'1e5000' is not a valid floating point value."},
         QMessageBox::Critical, FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"equal ends", {"5", "5"}, {kInterval}, QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept,
         nullptr},
        {"end below start", {"5", "4"}, {kInterval}, QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept,
         nullptr},
        {"conversions before the interval test", {"5", "4", "1,2,3"},
         {"'1,2,3' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Unchanged,
         FailureRow::Kept, nullptr},
        {"table fails at a", {"0", "1"}, {"Floating point division by zero."}, QMessageBox::Critical,
         FailureRow::Table, FailureRow::Kept, nullptr},
        {"table fails at x = 0", {"-1", "1", nullptr, nullptr, "0,5"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Kept, nullptr},
        {"table overflows doubles", {"700", "800", nullptr, nullptr, "10"}, {"Floating point overflow."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Kept, nullptr},
        {"Edit5 does not convert: one point", {nullptr, nullptr, nullptr, nullptr, "1,2,3"},
         {"'1,2,3' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Table,
         FailureRow::Kept, nullptr},
        {"Edit5 with a letter pasted", {nullptr, nullptr, nullptr, nullptr, "0,1x"},
         {"'0,1x' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Table,
         FailureRow::Kept, nullptr},
        {"scan fails at its first centre (a = h)", {"0,001", nullptr, "0,001"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Emptied, nullptr},
        {"scan fails after a minimum", {"-7", "1", "0,5", nullptr, "0,3"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Emptied, "1-й минимум= -6,28"},
        // Steps that would never end, refused before anything is cleared;
        // each box closed by Escape.
        {"h = 0", {nullptr, nullptr, "0"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h = ','", {nullptr, nullptr, ","}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h negative (pasted)", {nullptr, nullptr, "-0,001"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h below the spacing of reals at a", {"1000000", "1000001", "0,00000000000000000001"}, {kSearchStepTooSmall},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h checked before Edit5 converts", {nullptr, nullptr, "0", nullptr, "abc"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step 0", {nullptr, nullptr, nullptr, nullptr, "0"}, {kTableStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step ','", {nullptr, nullptr, nullptr, nullptr, ","}, {kTableStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step below the spacing at b",
         {"1000000", "1000001", "0,5", nullptr, "0,00000000000000000001"}, {kTableStepTooSmall},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table of more than a million points", {nullptr, nullptr, nullptr, nullptr, "0,00001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        // The table goes on to b + 1e-10, far past b, one unit in the last
        // place at a time: some 9.2e8 points (this froze the window).
        {"a table far past b",
         {"1", "1,00000000000001", nullptr, nullptr, "0,0000000000000000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"a table of 1,100,403 points", {"1", "1,00000000001", nullptr, nullptr, "0,0000000000000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"a table of 1,000,001 points", {"1", "2", nullptr, nullptr, "0,000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        // Far left a minimum every 2 pi: lists that would fill the memory.
        {"[-2^63; -1], h = 1: some 1.5e18 minima, the list before the table",
         {"-9223372036854775808", "-1", "1"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"[-31500000; -1], h = 1: 5,013,380 minima", {"-31500000", "-1", "1", nullptr, "100000"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"[-40000000; -1], h = 2: 6,366,198 minima", {"-40000000", "-1", "2", nullptr, "100000"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.situation);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        ASSERT_TRUE(press().empty());
        const auto pointsBefore = SeriesPoints(*form);
        const QStringList linesBefore = MemoLines(*form);
        ASSERT_EQ(pointsBefore.size(), 119u);

        setTexts(row.texts);
        const auto boxes = press(row.closeBy);

        ASSERT_EQ(boxes.size(), row.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, Text(row.boxes[i]));
            EXPECT_EQ(boxes[i].icon, row.icon);
        }
        if (row.series == FailureRow::Unchanged) {
            EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        } else {
            const auto expected = TablePoints(form->Edit1->text(), form->Edit2->text(), form->Edit5->text());
            EXPECT_EQ(SeriesPoints(*form), expected);
        }
        if (row.memo == FailureRow::Kept) {
            EXPECT_EQ(MemoLines(*form), linesBefore);
        } else if (row.firstLine == nullptr) {
            EXPECT_TRUE(MemoLines(*form).isEmpty());
        } else {
            ASSERT_EQ(MemoLines(*form).size(), 1);
            EXPECT_TRUE(MemoLines(*form)[0].startsWith(Text(row.firstLine))) << MemoLines(*form)[0].toStdString();
        }

        // After the failure a press with the start texts gives what a fresh
        // start gives.
        setTexts({"0,2", "12", "0,001", "0,00001", "0,1"});
        ASSERT_TRUE(press().empty());
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(MemoLines(*form), linesBefore);
    }
}

TEST_F(Form1Test, APastedTextIsTakenWholeHoweverLong)
{
    // State: on the clipboard "12", 40,000 blanks and a letter.  Action: Tab
    // into Edit2 (its text selected), Shift+Insert (the paste key, which
    // types no character), press.  Expected: the field holds the whole text;
    // the error box names it whole; chart and list as before.
    const QString pasted = QStringLiteral("12") + QString(40000, QLatin1Char(' ')) + QStringLiteral("x");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Edit2, Qt::Key_Insert, Qt::ShiftModifier); }).empty());
    EXPECT_EQ(form->Edit2->text().size(), pasted.size());
    EXPECT_TRUE(form->Edit2->text() == pasted);

    const auto boxes = press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == QLatin1Char('\'') + pasted + Text("' is not a valid floating point value."))
        << boxes[0].text.left(40).toStdString() << "… (" << boxes[0].text.size() << " characters)";
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(Form1Test, EdgeCountsOfTheTable)
{
    // Action: runs whose table step gives one and two points.  Expected: the
    // chart holds exactly those.
    setTexts({nullptr, nullptr, nullptr, nullptr, "12"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(SeriesPoints(*form).size(), 1u);
    EXPECT_EQ(SeriesPoints(*form)[0].x, 0.2);
    setTexts({nullptr, nullptr, nullptr, nullptr, "11,8"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(SeriesPoints(*form).size(), 2u);
    EXPECT_EQ(SeriesPoints(*form)[1].x, 12.0);
}

TEST_F(Form1Test, FullStopSeparator)
{
    // State: the user's separator is ".".  Action: press with the start
    // texts, then with texts written with ".".  Expected: the error box for
    // "0,2" and nothing changed; then a run whose lines use ".".
    SetDecimalSeparator('.');
    const auto boxes = press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("'0,2' is not a valid floating point value."));
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

    setTexts({"0.2", "12", "0.001", "0.00001", "0.1"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 119);
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0.6997044"), Text("2-й минимум= 6.2464850"),
                                             Text("3-й минимум= 10.8767000")}));
}

TEST_F(Form1Test, ToleranceZeroAndTheLargestTableStillRun)
{
    // Action: eps = 0; then a table of 118,001 points.  Expected: both end,
    // with their minima.
    setTexts({"0,6", "0,8", "0,01", "0"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(MemoLines(*form).size(), 1);
    EXPECT_TRUE(MemoLines(*form)[0].startsWith(Text("1-й минимум= 0,6997"))) << MemoLines(*form)[0].toStdString();

    setTexts({"0,2", "12", "0,001", "0,00001", "0,0001"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 118001);
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

TEST_F(Form1Test, AMillionPointsRunAndTheTableStopsThere)
{
    // Action: a table of exactly 1,000,000 points.  Expected: it runs, and
    // the chart holds them all (a progress dialog may show on a slow
    // machine and is left to finish).
    setTexts({"1", "1,999999", nullptr, nullptr, "0,000001"});
    onProgress = [](QProgressDialog*) {};
    const auto boxes = press();
    onProgress = nullptr;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Series1->dataCount(), 1000000);
    EXPECT_NEAR(SeriesPoints(*form).back().x, 1.999999, 1e-12);
}

// 24-bit precision, upward rounding, invalid, division by zero and overflow
// unmasked: a setting some library might leave behind.
constexpr std::uint16_t kForeignControlWord = 0x0800 | 0x0040 | 0x0032;

TEST_F(Form1Test, APressComputesInTheCoresSettingWhateverTheThreadHad)
{
    // State: the foreign setting, and upward rounding for SSE too.
    // Action: press with the start texts; then with Edit1 "0".  Expected:
    // the three lines and 119 points of the core's setting; the error box
    // for the division by zero (no trap); the foreign setting still there
    // after each press.
    const std::uint16_t foreign = kForeignControlWord;
    const auto pressInForeignSetting = [&] {
        asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
        std::fesetround(FE_UPWARD);
        const auto boxes = press();
        const std::uint16_t control = FpuControlWord();
        const int rounding = std::fegetround();
        SetFloatingPointEnvironment();
        EXPECT_EQ(control, foreign);
        EXPECT_EQ(rounding, FE_UPWARD);
        return boxes;
    };
    EXPECT_TRUE(pressInForeignSetting().empty());
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0,6997044"), Text("2-й минимум= 6,2464850"),
                                             Text("3-й минимум= 10,8767000")}));
    EXPECT_EQ(SeriesPoints(*form), TablePoints(QStringLiteral("0,2"), QStringLiteral("12"), QStringLiteral("0,1")));

    setTexts({"0", "1"});
    const auto boxes = pressInForeignSetting();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("Floating point division by zero."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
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

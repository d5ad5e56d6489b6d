// The window, driven through real key and mouse events on its real widgets.
// Message boxes are read from the real modal box and closed by a key press;
// a watchdog fails the test that leaves a modal box nobody expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "BitBtn.h"
#include "Button.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "FindMinima.h"
#include "FloatEnv.h"
#include "HandlerBinding.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "RunProgress.h"
#include "StrToFloat.h"
#include "TabulateFunction.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kEmptyField = "Ошибка ввода данных!\nВсе поля должны быть заполнены!";
const char* const kInterval = "Ошибка ввода данных!\nИнтервал задан неправильно!";
const char* const kSignedField = "Вводить можно только цифры, запятую и минус!";
const char* const kUnsignedField = "Вводить можно только цифры и запятую!";
const char* const kSearchStepNotPositive = "Ошибка ввода данных!\nШаг поиска должен быть больше нуля!";
const char* const kSearchStepTooSmall = "Ошибка ввода данных!\nШаг поиска слишком мал для этого интервала!";
const char* const kTableStepNotPositive = "Ошибка ввода данных!\nШаг таблицы должен быть больше нуля!";
const char* const kTableStepTooSmall = "Ошибка ввода данных!\nШаг таблицы слишком мал для этого интервала!";
const char* const kTableTooLarge =
    "Ошибка ввода данных!\nШаг таблицы слишком мал: в графике было бы больше 1000000 точек!";

// ---- The window -----------------------------------------------------------

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

std::vector<Point> SeriesPoints(const TForm1& form)
{
    std::vector<Point> points;
    for (auto it = form.Series1->data()->constBegin(); it != form.Series1->data()->constEnd(); ++it)
        points.push_back({it->key, it->value});
    return points;
}

QStringList MemoLines(const TForm1& form)
{
    const QString text = form.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// What the function table gives for these texts, up to its failure: the
// points the chart must hold after a run.
std::vector<Point> TablePoints(const QString& a, const QString& b, const QString& step)
{
    std::vector<Point> points;
    const char separator = DecimalSeparator();
    try {
        TabulateFunction(
            StrToFloat(a.toStdString(), separator), StrToFloat(b.toStdString(), separator),
            [&] { return StrToFloat(step.toStdString(), separator); },
            [&](double x, double y, const std::string&, TColor) { points.push_back({x, y}); });
    } catch (const Exception&) {
    }
    return points;
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        openFreshForm();
    }

    // A new window in place of the old one, shown and active.
    void openFreshForm()
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        SetDecimalSeparator(',');
    }

    void setTexts(const std::vector<const char*>& texts)
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        for (size_t i = 0; i < texts.size() && i < 5; ++i)
            if (texts[i] != nullptr)
                edits[i]->setText(Text(texts[i]));
    }

    // A press of Button1 by the mouse; the boxes it shows.
    std::vector<Box> press(Qt::Key closeBy = Qt::Key_Return)
    {
        return BoxesDuring([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); }, closeBy);
    }

    TEdit* edit(int number) const
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        return edits[number - 1];
    }

    std::unique_ptr<TForm1> form;
};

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
    // legend entry "Функция f(x)"; rectangle zoom with the left button,
    // wheel zoom; the chart takes no focus.
    ASSERT_EQ(form->Chart1->graphCount(), 1);
    EXPECT_EQ(form->Chart1->graph(0), form->Series1);
    EXPECT_EQ(form->Series1->pen().color(), QColor(Qt::red));
    EXPECT_EQ(form->Series1->scatterStyle().shape(), QCPScatterStyle::ssNone);
    EXPECT_EQ(form->Series1->lineStyle(), QCPGraph::lsLine);
    EXPECT_EQ(form->Series1->name(), Text("Функция f(x)"));
    EXPECT_TRUE(form->Chart1->legend->visible());
    EXPECT_EQ(form->Chart1->legend->font().pixelSize(), 19);
    EXPECT_EQ(form->Chart1->selectionRectMode(), QCP::srmZoom);
    EXPECT_TRUE(form->Chart1->interactions().testFlag(QCP::iRangeZoom));
    EXPECT_EQ(form->Chart1->focusPolicy(), Qt::NoFocus);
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

struct Keystroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

TEST_F(Form1Test, KeyFilterTable)
{
    // State: a field holding "12" with the caret at its end.  Action: one
    // keystroke.  Expected: the character is typed, or refused with the
    // field's message and the field unchanged (text, selection, focus).
    const Keystroke keys[] = {
        {"0", Qt::Key_0, Qt::NoModifier, "0"},
        {"5", Qt::Key_5, Qt::NoModifier, "5"},
        {"9", Qt::Key_9, Qt::NoModifier, "9"},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7"},
        {"comma", Qt::Key_Comma, Qt::NoModifier, ","},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-"},
        {"full stop", Qt::Key_Period, Qt::NoModifier, "."},
        {"space", Qt::Key_Space, Qt::NoModifier, " "},
        {"plus", Qt::Key_Plus, Qt::ShiftModifier, "+"},
        {"e", Qt::Key_E, Qt::NoModifier, "e"},
        {"E", Qt::Key_E, Qt::ShiftModifier, "E"},
        {"Cyrillic zhe", Qt::Key_unknown, Qt::NoModifier, "ж"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03"},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18"},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01"},
    };
    for (int number = 1; number <= 5; ++number) {
        const bool minusAllowed = number <= 2;
        const QString message = Text(minusAllowed ? kSignedField : kUnsignedField);
        for (const Keystroke& k : keys) {
            SCOPED_TRACE(std::string("Edit") + char('0' + number) + ", " + k.name);
            TEdit* field = edit(number);
            field->setFocus();
            field->setText(QStringLiteral("12"));
            field->setCursorPosition(2);
            QApplication::clipboard()->setText(QStringLiteral("77"));
            const QString typed = Text(k.text);
            const bool passes = (typed.size() == 1 && (typed[0].isDigit() && typed[0].unicode() < 128))
                                || typed == QStringLiteral(",") || (minusAllowed && typed == QStringLiteral("-"));

            const auto boxes = BoxesDuring([&] { QTest::sendKeyEvent(QTest::Click, field, k.key, typed, k.modifiers); });

            if (passes) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(field->text(), QStringLiteral("12") + typed);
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
};

TEST_F(Form1Test, FailureTable)
{
    // State: a run with the start texts done (119 points, three lines).
    // Action: new texts, press.  Expected: the boxes of the row; the chart
    // as before, or the points the table makes up to its failure; the list
    // as before, or emptied and refilled up to the failure.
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
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.situation);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        ASSERT_TRUE(press().empty());
        const auto pointsBefore = SeriesPoints(*form);
        const QStringList linesBefore = MemoLines(*form);
        ASSERT_EQ(pointsBefore.size(), 119u);

        setTexts(row.texts);
        const auto boxes = press();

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

struct RefusalRow {
    const char* situation;
    std::vector<const char*> texts;
    const char* message;  // nullptr: the run goes through
};

TEST_F(Form1Test, StepsThatWouldNeverEndAreRefused)
{
    // State: a run with the start texts done.  Action: press with a step that
    // cannot move x, or a table too large.  Expected: one program message,
    // chart and list as before; and the cases that must still run, do.
    const RefusalRow rows[] = {
        {"h = 0", {nullptr, nullptr, "0"}, kSearchStepNotPositive},
        {"h = ','", {nullptr, nullptr, ","}, kSearchStepNotPositive},
        {"h negative (pasted)", {nullptr, nullptr, "-0,001"}, kSearchStepNotPositive},
        {"h below the spacing of reals at a", {"1000000", "1000001", "0,00000000000000000001"}, kSearchStepTooSmall},
        {"h checked before Edit5 converts", {nullptr, nullptr, "0", nullptr, "abc"}, kSearchStepNotPositive},
        {"table step 0", {nullptr, nullptr, nullptr, nullptr, "0"}, kTableStepNotPositive},
        {"table step ','", {nullptr, nullptr, nullptr, nullptr, ","}, kTableStepNotPositive},
        {"table step below the spacing at b",
         {"1000000", "1000001", "0,5", nullptr, "0,00000000000000000001"},
         kTableStepTooSmall},
        {"table of more than a million points", {nullptr, nullptr, nullptr, nullptr, "0,00001"}, kTableTooLarge},
        // The table goes on to b + 1e-10, far past b, one unit in the last
        // place at a time: some 9.2e8 points (this froze the window).
        {"a table far past b", {"1", "1,00000000000001", nullptr, nullptr, "0,0000000000000000001"}, kTableTooLarge},
        {"a table of 1,100,403 points", {"1", "1,00000000001", nullptr, nullptr, "0,0000000000000001"},
         kTableTooLarge},
        {"a table of 1,000,001 points", {"1", "2", nullptr, nullptr, "0,000001"}, kTableTooLarge},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.situation);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        ASSERT_TRUE(press().empty());
        const auto pointsBefore = SeriesPoints(*form);
        const QStringList linesBefore = MemoLines(*form);

        setTexts(row.texts);
        const auto boxes = press(Qt::Key_Escape);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Text(row.message));
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(MemoLines(*form), linesBefore);
    }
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

// ---- Long runs: the progress dialog ---------------------------------------------

const char* const kCancelled = "Поиск минимумов остановлен.";
const char* const kScanStopped = "Поиск остановлен при x = ";
const char* const kTableStopped = "Построение графика остановлено при x = ";

// Whether line is the list's last line after a cancel: the words, then an x
// written with the decimal separator, not before `from` and within the
// interval the run had; for the table, followed by ", поиск не начат".
bool IsStoppedLine(const QString& line, const char* words, double from)
{
    if (!line.startsWith(QString::fromUtf8(words)))
        return false;
    QString number = line.mid(QString::fromUtf8(words).size());
    const QString notBegun = QString::fromUtf8(", поиск не начат");
    if (QString::fromUtf8(words) == QString::fromUtf8(kTableStopped)) {
        if (!number.endsWith(notBegun))
            return false;
        number.chop(notBegun.size());
    }
    if (!number.contains(QLatin1Char(DecimalSeparator())) || number.contains(QLatin1Char(' ')))
        return false;
    bool converted = false;
    const double x = number.replace(QLatin1Char(DecimalSeparator()), QLatin1Char('.')).toDouble(&converted);
    return converted && x >= from - 1e-6 && x <= 12;
}
const char* const kTableLabel = "Построение графика функции…";
const char* const kScanLabel = "Поиск минимумов…";

// Counts the progress dialogs that show, however briefly.
class ProgressShows : public QObject {
public:
    ProgressShows() { QApplication::instance()->installEventFilter(this); }
    ~ProgressShows() override { QApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr)
            ++count;
        return false;
    }
};

// Counts the passes through the application's event queue: each pass
// delivers the event that the pass before posted. Also those made while an
// exception is on its way out: an exception thrown from any event handled
// then would end the program.
class EventPasses : public QObject {
public:
    EventPasses() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    int count = 0;
    int whileUnwinding = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++count;
        if (std::uncaught_exceptions() > 0)
            ++whileUnwinding;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

// The dialog as the watchdog first finds it.
struct ProgressSight {
    QString title, label, cancelText;
    int minimum = -1, maximum = -1, value = -1;
    Qt::WindowModality modality = Qt::NonModal;
};

ProgressSight Sight(QProgressDialog* dialog)
{
    const auto* cancel = dialog->findChild<QPushButton*>();
    // The label's first line names the walk; the second tells the time left.
    return {dialog->windowTitle(), dialog->labelText().section(QLatin1Char('\n'), 0, 0),
            cancel != nullptr ? cancel->text() : QString(),
            dialog->minimum(),     dialog->maximum(),   dialog->value(),
            dialog->windowModality()};
}

// A mouse click or key through the window system, which keeps them from a
// window that a modal dialog blocks (QTest's widget events go round that).
void ClickInWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

void KeyInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

enum class CancelBy { Button, Escape, EscapeBesideTheShortcut, ClosingTheDialog };

void Cancel(QProgressDialog* dialog, CancelBy way)
{
    switch (way) {
    case CancelBy::Button:
        ClickInWindow(dialog->findChild<QPushButton*>());
        break;
    case CancelBy::Escape:
        KeyInWindow(dialog, Qt::Key_Escape);
        break;
    case CancelBy::EscapeBesideTheShortcut:
        // Straight to the dialog's key handler, as when the dialog is not
        // yet the active window and its Escape shortcut does not act.
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CancelBy::ClosingTheDialog:
        dialog->windowHandle()->close();
        break;
    }
}

// The first n lines that the scan writes for these texts, without running it
// to its end.
QStringList FirstLines(const std::vector<const char*>& texts, qsizetype n)
{
    QStringList lines;
    if (n == 0)
        return lines;
    long double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = StrToFloat(texts[i], DecimalSeparator());
    try {
        FindMinima(
            v[0], v[1], v[2], v[3], [&](const std::string& line) { lines << QString::fromStdString(line); },
            [&](double) {
                if (lines.size() >= n)
                    throw EAbort();
            });
    } catch (const EAbort&) {
    }
    return lines.mid(0, n);
}

class LongRunTest : public Form1Test {
protected:
    void TearDown() override
    {
        onProgress = nullptr;
        Form1Test::TearDown();
    }

    // A run with the start texts: what the chart and the list hold before
    // each long run, and after the press that follows it.
    void runStartTexts()
    {
        setTexts(kStart);
        ASSERT_TRUE(press().empty());
        pointsBefore = SeriesPoints(*form);
        linesBefore = MemoLines(*form);
        ASSERT_EQ(pointsBefore.size(), 119u);
        ASSERT_EQ(linesBefore.size(), 3);
    }

    // After a long run: a press with the start texts gives what a fresh
    // start gives, without a dialog.
    void expectNextRunNormal()
    {
        onProgress = nullptr;
        setTexts(kStart);
        ProgressShows shows;
        EXPECT_TRUE(press().empty());
        EXPECT_EQ(shows.count, 0);
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(MemoLines(*form), linesBefore);
    }

    const std::vector<const char*> kStart = {"0,2", "12", "0,001", "0,00001", "0,1"};
    std::vector<Point> pointsBefore;
    QStringList linesBefore;
};

TEST_F(LongRunTest, AShortRunShowsNoDialog)
{
    // Action: press with the start texts, and with a table of 118,001
    // points.  Expected: no progress dialog ever shows; the runs complete.
    ProgressShows shows;
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(MemoLines(*form).size(), 3);
    setTexts({nullptr, nullptr, nullptr, nullptr, "0,0001"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 118001);
    EXPECT_EQ(shows.count, 0);
}

struct CancelRow {
    const char* situation;
    std::vector<const char*> texts;  // Edit1..Edit5, nullptr keeps the start text
    CancelBy way;
    bool afterAMinimum;  // wait until the list shows a line; else cancel at once
    enum { DuringTable, DuringScan } phase;
};

TEST_F(LongRunTest, CancelledRuns)
{
    // State: a run with the start texts done.  Action: a run of some 118
    // million centres, cancelled through its progress dialog.  Expected: the
    // modal dialog (title, Russian texts, percent); the message that the
    // search was stopped, once, after the dialog has closed; cancelled in
    // the table: the points made so far, the list as before; in the scan:
    // the whole graph and the lines reported so far, no no-minima line;
    // the focus back on Button1; the next run normal.
    const CancelRow rows[] = {
        {"Cancel clicked after the first minimum", {nullptr, nullptr, "0,0000001"}, CancelBy::Button, true,
         CancelRow::DuringScan},
        {"Escape at once", {nullptr, nullptr, "0,0000001"}, CancelBy::Escape, false, CancelRow::DuringScan},
        {"Escape to the dialog's key handler", {nullptr, nullptr, "0,0000001"}, CancelBy::EscapeBesideTheShortcut,
         false, CancelRow::DuringScan},
        {"the dialog closed at once", {nullptr, nullptr, "0,0000001"}, CancelBy::ClosingTheDialog, false,
         CancelRow::DuringScan},
        {"Cancel clicked in a table of 991,597 points", {nullptr, nullptr, "0,0000001", nullptr, "0,0000119"},
         CancelBy::Button, false, CancelRow::DuringTable},
        {"Escape in the table", {nullptr, nullptr, "0,0000001", nullptr, "0,0000119"}, CancelBy::Escape, false,
         CancelRow::DuringTable},
    };
    for (const CancelRow& row : rows) {
        SCOPED_TRACE(row.situation);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        runStartTexts();
        setTexts(row.texts);

        std::vector<ProgressSight> sights;
        std::vector<QProgressDialog*> dialogs;
        bool cancelled = false;
        QElapsedTimer sinceFirstSight;
        std::unique_ptr<EventPasses> passes;
        int passesWhileOpen = 0;
        qint64 millisecondsOpen = 0;
        onProgress = [&](QProgressDialog* dialog) {
            if (sights.empty()) {
                sinceFirstSight.start();
                passes = std::make_unique<EventPasses>();
            }
            sights.push_back(Sight(dialog));
            if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
                dialogs.push_back(dialog);
            // The list holds the previous run's lines until the table is done.
            if (cancelled || (row.afterAMinimum && (sights.back().label != Text(kScanLabel) || MemoLines(*form).isEmpty())))
                return;
            passesWhileOpen = passes->count;
            millisecondsOpen = sinceFirstSight.elapsed();
            cancelled = true;
            Cancel(dialog, row.way);
        };
        ProgressShows shows;
        const auto boxes = press();
        onProgress = nullptr;

        ASSERT_TRUE(cancelled);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Text(kCancelled));
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_FALSE(boxes[0].progressOpen);
        EXPECT_EQ(shows.count, 1);
        EXPECT_EQ(dialogs.size(), 1u);
        EXPECT_FALSE(AnyProgressDialogVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->Button1);

        ASSERT_FALSE(sights.empty());
        const ProgressSight& first = sights.front();
        EXPECT_EQ(first.title, ApplicationTitle());
        EXPECT_EQ(first.cancelText, Text("Отмена"));
        EXPECT_EQ(first.minimum, 0);
        EXPECT_EQ(first.maximum, 100);
        EXPECT_EQ(first.modality, Qt::ApplicationModal);
        // The dialog names the table, then the scan; the percent never falls.
        for (std::size_t i = 0; i < sights.size(); ++i) {
            const bool scanning = sights[i].label == Text(kScanLabel);
            EXPECT_TRUE(scanning || sights[i].label == Text(kTableLabel)) << sights[i].label.toStdString();
            if (row.phase == CancelRow::DuringTable) {
                EXPECT_FALSE(scanning);
            }
            if (i > 0) {
                EXPECT_GE(sights[i].value, sights[i - 1].value);
                EXPECT_TRUE(scanning || sights[i - 1].label == Text(kTableLabel));
            }
        }
        if (row.afterAMinimum) {
            EXPECT_EQ(sights.back().label, Text(kScanLabel));
        }

        const auto table = TablePoints(form->Edit1->text(), form->Edit2->text(), form->Edit5->text());
        const auto points = SeriesPoints(*form);
        if (row.phase == CancelRow::DuringTable) {
            // Stopped at a report of progress, after a whole number of
            // stretches of points.
            ASSERT_GT(points.size(), 0u);
            EXPECT_LT(points.size(), table.size());
            EXPECT_EQ(points.size() % kProgressInterval, 0u);
            EXPECT_EQ(points, std::vector<Point>(table.begin(), table.begin() + static_cast<long>(points.size())));
            // The previous run's lines, and a last line that says the search
            // has not begun.
            QStringList lines = MemoLines(*form);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(IsStoppedLine(lines.takeLast(), kTableStopped, points.back().x)) << MemoLines(*form).join('|').toStdString();
            EXPECT_EQ(lines, linesBefore);
        } else {
            EXPECT_EQ(points, table);
            // The lines reported so far, and a last line that says where the
            // search stopped.
            QStringList lines = MemoLines(*form);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(IsStoppedLine(lines.takeLast(), kScanStopped, form->Edit1->text().replace(',', '.').toDouble()))
                << MemoLines(*form).join('|').toStdString();
            if (row.afterAMinimum) {
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_TRUE(lines[0].startsWith(Text("1-й минимум= 0,69970"))) << lines[0].toStdString();
                // Some 4% of the way: the percent moved.
                EXPECT_GE(sights.back().value, 4);
                // At most 20 updates a second, one pass through the events each.
                EXPECT_LE(passesWhileOpen, millisecondsOpen / 50 + 2)
                    << passesWhileOpen << " passes in " << millisecondsOpen << " ms";
            } else {
                EXPECT_TRUE(lines.isEmpty());  // emptied, and no no-minima line
            }
            std::vector<const char*> texts = kStart;
            texts[2] = row.texts[2];
            EXPECT_EQ(lines, FirstLines(texts, lines.size()));
        }

        expectNextRunNormal();
    }
}

TEST_F(LongRunTest, WhileTheDialogIsOpenTheWindowTakesNoInput)
{
    // State: a long run showing its dialog.  Action: through the window
    // system, click Button1, press Enter and Space on it, click BitBtn1,
    // Alt+C, click into Edit1 and type; ask the window to close, as the
    // program and as the window system; then Cancel.  Expected: nothing
    // reaches the window: no second run, no close, Edit1 unchanged; the one
    // message; the next run normal.
    runStartTexts();
    // Without a dialog the same clicks and keys do reach the window.
    form->Memo1->clear();
    ClickInWindow(form->Button1);
    EXPECT_EQ(MemoLines(*form), linesBefore);
    form->Memo1->clear();
    KeyInWindow(form.get(), Qt::Key_Return);
    EXPECT_EQ(MemoLines(*form), linesBefore);
    ClickInWindow(form->Edit1);
    KeyInWindow(form.get(), Qt::Key_7);
    EXPECT_EQ(form->Edit1->text().size(), 4);
    form->Edit1->setText(QStringLiteral("0,2"));

    setTexts({nullptr, nullptr, "0,0000001"});
    form->Button1->setFocus();
    bool tried = false;
    bool closedByProgram = true, closedByWindowSystem = true;
    std::vector<QProgressDialog*> dialogs;
    onProgress = [&](QProgressDialog* dialog) {
        if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
            dialogs.push_back(dialog);
        if (tried)
            return;
        tried = true;
        ClickInWindow(form->Button1);
        KeyInWindow(form.get(), Qt::Key_Return);
        KeyInWindow(form.get(), Qt::Key_Space);
        ClickInWindow(form->BitBtn1);
        KeyInWindow(form.get(), Qt::Key_C, Qt::AltModifier);
        ClickInWindow(form->Edit1);
        KeyInWindow(form.get(), Qt::Key_7);
        closedByProgram = form->close();
        closedByWindowSystem = form->windowHandle()->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(dialog->isVisible());
        Cancel(dialog, CancelBy::Button);
    };
    ProgressShows shows;
    const auto boxes = press();
    onProgress = nullptr;

    ASSERT_TRUE(tried);
    EXPECT_FALSE(closedByProgram);
    EXPECT_FALSE(closedByWindowSystem);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shows.count, 1);
    EXPECT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
    EXPECT_EQ(form->Edit1->text(), Text("0,2"));
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);

    expectNextRunNormal();
    // Once the run is over the window closes as before.
    EXPECT_TRUE(form->close());
}

TEST_F(LongRunTest, ALocaleChangeDuringARunTakesEffectAfterIt)
{
    // State: a long run showing its dialog.  Action: the system announces a
    // new decimal separator ('.'); Cancel.  Expected: the run keeps ','
    // while it lasts; afterwards the separator is '.'.
    runStartTexts();
    setTexts({nullptr, nullptr, "0,0000001"});
    const QByteArray saved = qgetenv("LC_ALL");
    char during = 0;
    onProgress = [&](QProgressDialog* dialog) {
        if (during != 0)
            return;
        qputenv("LC_ALL", "C");
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form.get(), &change);
        during = DecimalSeparator();
        Cancel(dialog, CancelBy::Button);
    };
    const auto boxes = press();
    onProgress = nullptr;
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);

    EXPECT_EQ(during, ',');
    EXPECT_EQ(DecimalSeparator(), '.');
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
}

TEST_F(LongRunTest, ManySearchesThatCannotMeetTheirToleranceShowTheDialog)
{
    // Action: [-100000, -1] with h = 1 and eps = 0: 100,000 centres, cheap,
    // but some 16,000 minima, each narrowed until the search stalls (some
    // ten seconds).  Expected: the progress dialog; cancelled, the message.
    runStartTexts();
    setTexts({"-100000", "-1", "1", "0", "1000"});
    bool cancelled = false;
    onProgress = [&](QProgressDialog* dialog) {
        if (!cancelled) {
            cancelled = true;
            Cancel(dialog, CancelBy::Button);
        }
    };
    ProgressShows shows;
    const auto boxes = press();
    onProgress = nullptr;

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(shows.count, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
    expectNextRunNormal();
}

TEST_F(LongRunTest, ALongRunThatFailsClosesTheDialogBeforeTheErrorBox)
{
    // State: a run with the start texts done.  Action: a long run whose scan
    // fails at its first centre (a = h, f(0)).  Expected: the dialog shows
    // and is gone when the error box opens; the chart holds the whole
    // graph, the list is emptied; the next run normal.
    runStartTexts();
    setTexts({"0,0000001", nullptr, "0,0000001"});
    onProgress = [](QProgressDialog*) {};
    ProgressShows shows;
    EventPasses passes;
    const auto boxes = press();
    onProgress = nullptr;

    EXPECT_EQ(passes.whileUnwinding, 0);  // the dialog closed before the error went on
    EXPECT_EQ(shows.count, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("Floating point division by zero."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes[0].progressOpen);
    EXPECT_EQ(SeriesPoints(*form), TablePoints(form->Edit1->text(), form->Edit2->text(), form->Edit5->text()));
    EXPECT_TRUE(MemoLines(*form).isEmpty());
    expectNextRunNormal();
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
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &change);
    EXPECT_EQ(DecimalSeparator(), '.');
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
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

// ---- The progress dialog's place and texts ------------------------------------

TEST(TimeLeft, InRussianWords)
{
    // Action: the time left for various estimates.  Expected: whole seconds
    // below a minute, minutes and seconds below an hour, then hours and
    // minutes; a moment left, and an estimate not known, said as such.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.2, "Осталось меньше секунды"},
        {-3, "Осталось меньше секунды"},
        {1.4, "Осталось примерно 1 с"},
        {12.6, "Осталось примерно 13 с"},
        {59.4, "Осталось примерно 59 с"},
        {59.6, "Осталось примерно 1 мин"},
        {185, "Осталось примерно 3 мин 5 с"},
        {3599.4, "Осталось примерно 59 мин 59 с"},
        {3600, "Осталось примерно 1 ч"},
        {7830, "Осталось примерно 2 ч 11 мин"},
        {100 * 3600.0, "Осталось больше 99 ч"},
        {1e300 * 1e300, "Осталось больше 99 ч"},
        {std::nan(""), "Оставшееся время оценивается…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.seconds), Text(c.text)) << c.seconds;
}

TEST_F(LongRunTest, TheDialogOpensInTheMiddleOfTheScreenAndTellsTheTimeLeft)
{
    // State: a run with the start texts done.  Action: a run of some 118
    // million centres; wait until the dialog tells the time left, then
    // cancel.  Expected: the dialog in the middle of the screen, where the
    // message boxes open, and wide enough for its two lines; the percent in
    // the middle of the bar; the second line first says the time is being
    // estimated, then how much is left, in Russian; the dialog never moves
    // or grows while it is open.
    runStartTexts();
    setTexts({nullptr, nullptr, "0,0000001"});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<QString> secondLines;
    QRect firstFrame;
    bool cancelled = false;
    onProgress = [&](QProgressDialog* dialog) {
        if (cancelled)
            return;
        if (firstFrame.isNull()) {
            firstFrame = dialog->frameGeometry();
            EXPECT_LE((firstFrame.center() - screen.center()).manhattanLength(), 2)
                << firstFrame.center().x() << "," << firstFrame.center().y();
            const auto* bar = dialog->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isTextVisible());
            EXPECT_EQ(bar->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        EXPECT_EQ(dialog->frameGeometry(), firstFrame);
        const auto* label = dialog->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << label->text().toStdString();
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << line.toStdString();
        if (secondLines.empty() || secondLines.back() != lines[1])
            secondLines.push_back(lines[1]);
        if (lines[1].startsWith(Text("Осталось"))) {
            cancelled = true;
            Cancel(dialog, CancelBy::Button);
        }
    };
    const auto boxes = press();
    onProgress = nullptr;

    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
    ASSERT_GE(secondLines.size(), 2u);
    EXPECT_EQ(secondLines.front(), Text("Оставшееся время оценивается…"));
    const QRegularExpression estimate(
        Text("^Осталось (меньше секунды|больше 99 ч|примерно (\\d+ ч( \\d+ мин)?|\\d+ мин( \\d+ с)?|\\d+ с))$"));
    EXPECT_TRUE(estimate.match(secondLines.back()).hasMatch()) << secondLines.back().toStdString();
    const QStringList lines = MemoLines(*form);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(IsStoppedLine(lines.back(), kScanStopped, 0.2)) << lines.back().toStdString();
}

}  // namespace

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

// The window without a mouse and with a screen reader: every control's role
// and name as assistive technology reads them through QAccessible, the
// chart's description and its announcement at a run's end, the chart
// reached and driven by real key events, the list's menu by the menu key,
// and colours that stay readable under dark and high-contrast palettes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "AccessibleCalm.h"
#include "ChartAccessible.h"
#include "CountedNoun.h"
#include "BitBtn.h"
#include "Button.h"
#include "Chart.h"
#include "ChartKeyboard.h"
#include "Contrast.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "Objective.h"
#include "ReportNumber.h"
#include "SearchTraces.h"
#include "StrToFloat.h"
#include "Unit1.h"

namespace {

QAccessibleInterface* Interface(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString Description(QObject* object)
{
    return Interface(object)->text(QAccessible::Description);
}

QString Report(long double value) { return QString::fromStdString(FormatReportNumber(value, DecimalSeparator())); }

// The minima's part of the chart's description, built from what the core
// reports for these texts.
QString ExpectedMinima(const char* a, const char* b, const char* h, const char* eps)
{
    QStringList marks;
    const char separator = DecimalSeparator();
    int number = 0;
    FindMinima(
        StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator), StrToFloat(eps, separator),
        [](const std::string&) {}, {},
        [&](const FoundMinimum& found) {
            marks << Text("%1) x = %2, f = %3").arg(++number).arg(Report(found.xmin), Report(f(found.xmin)));
        });
    return marks.join(Text("; "));
}

// The accessibility events sent while the handler is installed, with the
// chart's description as it stood when each was sent.
struct SeenEvent {
    QObject* object;
    QAccessible::Event type;
    QString description;
    QString name;
    int child;  // -1: the object itself
};

std::vector<SeenEvent>* seenEvents = nullptr;

void RecordEvent(QAccessibleEvent* event)
{
    if (seenEvents == nullptr)
        return;
    QString description, name;
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        description = iface->text(QAccessible::Description);
        name = iface->text(QAccessible::Name);
    }
    seenEvents->push_back({event->object(), event->type(), description, name, event->child()});
}

class AccessibilityTest : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        chart = form->Chart1;
        // The events come to this test in place of the platform's bridge.
        previousHandler = QAccessible::installUpdateHandler(RecordEvent);
        previousRoot = QAccessible::installRootObjectHandler([](QObject*) {});
        seenEvents = &events;
    }

    void TearDown() override
    {
        seenEvents = nullptr;
        QAccessible::installRootObjectHandler(previousRoot);
        QAccessible::installUpdateHandler(previousHandler);
        Form1Test::TearDown();
    }

    // The events of this type sent for the chart.
    std::vector<SeenEvent> chartEvents(QAccessible::Event type) const
    {
        std::vector<SeenEvent> found;
        for (const SeenEvent& event : events)
            if (event.object == chart && event.type == type)
                found.push_back(event);
        return found;
    }

    // A key as the window system delivers it to the focused control.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    QMenu* openPopup() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    TChart* chart = nullptr;
    std::vector<SeenEvent> events;
    QAccessible::UpdateHandler previousHandler = nullptr;
    QAccessible::RootObjectHandler previousRoot = nullptr;
};

// The events go out only while the platform's accessibility is active: on
// X11 once Qt's bridge has reached the desktop's accessibility bus, which
// window_accessibility_events provides; the offscreen platform has none.
class AccessibilityEventsTest : public AccessibilityTest {
protected:
    void SetUp() override
    {
        AccessibilityTest::SetUp();
        // Qt's bridge reaches the bus a moment after the application starts.
        const bool active = QGuiApplication::platformName() != QLatin1String("offscreen")
                            && QTest::qWaitFor([] { return QAccessible::isActive(); }, 60'000);
        if (!active)
            GTEST_SKIP() << "no active accessibility on the platform "
                         << QGuiApplication::platformName().toStdString()
                         << "; window_accessibility_events runs these on X11 with the accessibility bus";
    }
};

// ---- Roles and names ---------------------------------------------------------

TEST_F(AccessibilityTest, EveryControlHasItsRoleAndRussianName)
{
    // State: a new window.  Expected: each control's role and name as a
    // screen reader reads them; the fields say what they take; the labels
    // above the fields label them.
    struct Row {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        const char* describedWith;  // a part of the description, or nullptr
    };
    const Row rows[] = {
        {form.get(), QAccessible::Window, "Form1", nullptr},
        {form->Edit1, QAccessible::EditableText, "Начало интервала", "Цифры, запятая и минус"},
        {form->Edit2, QAccessible::EditableText, "Конец интервала", "Цифры, запятая и минус"},
        {form->Edit3, QAccessible::EditableText, "Шаг поиска", "Цифры и запятая"},
        {form->Edit4, QAccessible::EditableText, "Погрешность", "Цифры и запятая"},
        {form->Edit5, QAccessible::EditableText, "Шаг таблицы", "Цифры и запятая"},
        {form->Memo1, QAccessible::EditableText, "Минимумы функции", "клавиша меню"},
        {form->Chart1, QAccessible::Chart, "График f(x)", "F6"},
        {form->Button1, QAccessible::Button, "Найти минимум", nullptr},
        {form->BitBtn1, QAccessible::Button, "Close", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* iface = Interface(row.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(iface->text(QAccessible::Name), Text(row.name));
        if (row.describedWith != nullptr) {
            EXPECT_TRUE(iface->text(QAccessible::Description).contains(Text(row.describedWith)))
                << iface->text(QAccessible::Description).toStdString();
        }
    }
    EXPECT_TRUE(Interface(form->Chart1)->state().focusable);

    struct Label {
        QLabel* label;
        QWidget* field;
    };
    for (const Label& pair : {Label{form->Label2, form->Edit3}, Label{form->Label3, form->Edit4},
                              Label{form->Label4, form->Edit5}, Label{form->Label5, form->Memo1}}) {
        SCOPED_TRACE(pair.label->text().toStdString());
        const auto labels = Interface(pair.field)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), pair.label);
    }
    // «Интервал» stands over both interval fields: a screen reader, which
    // reads a label in place of a name, would call the first field by it.
    // It stays the first field's buddy, but labels it not.
    EXPECT_EQ(form->Label1->buddy(), form->Edit1);
    for (QWidget* field : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Edit2)}) {
        for (const auto& relation : Interface(field)->relations(QAccessible::Label))
            ADD_FAILURE() << field->accessibleName().toStdString() << " labelled by «"
                          << relation.first->text(QAccessible::Name).toStdString() << "»";
    }
}

TEST_F(AccessibilityTest, AFieldsTextIsOneAttributeRunSoThatItIsReadWhole)
{
    // State: fields holding texts of several lengths, and an empty one.
    // Action: ask each field's text interface for the attribute run at
    // every offset, and for its text.  Expected: one run from 0 to the
    // text's end at every offset, the text whole (a run that ended short
    // made a screen reader drop the last character: «0,2» read «0,»).
    setTexts({"0,2", "12", "0,00001", "", "-1234567,0000001"});
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        const QString value = edit(number)->text();
        QAccessibleTextInterface* text = Interface(edit(number))->textInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->characterCount(), value.size());
        EXPECT_EQ(text->text(0, text->characterCount()), value);
        EXPECT_EQ(Interface(edit(number))->text(QAccessible::Value), value);
        for (int offset = 0; offset <= value.size(); ++offset) {
            int start = -2, end = -2;
            const QString attributes = text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << offset;
            EXPECT_EQ(end, value.size()) << offset;
            EXPECT_TRUE(attributes.contains(Text("font-family:"))) << attributes.toStdString();
        }
        // The pieces a screen reader asks for, up to the text's end (where
        // Qt's own default for a word never returns).
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            for (int offset = 0; offset <= value.size(); ++offset) {
                int start = -2, end = -2;
                const QString piece = text->textAtOffset(offset, type, &start, &end);
                if (value.isEmpty() || (type == QAccessible::CharBoundary && offset == value.size())) {
                    EXPECT_TRUE(piece.isEmpty());
                    continue;
                }
                EXPECT_EQ(piece, value.mid(start, end - start)) << type << " " << offset;
                EXPECT_LE(start, std::min<qsizetype>(offset, value.size() - 1)) << type << " " << offset;
                EXPECT_GT(end, std::min<qsizetype>(offset, value.size() - 1)) << type << " " << offset;
                text->textBeforeOffset(offset, type, &start, &end);
                text->textAfterOffset(offset, type, &start, &end);
            }
            int start = -2, end = -2;
            if (!value.isEmpty()) {
                EXPECT_EQ(text->textAtOffset(static_cast<int>(value.size()), QAccessible::LineBoundary, &start, &end),
                          value);
            }
        }
        // The caret and the selection as the field has them.
        edit(number)->setSelection(0, static_cast<int>(value.size()));
        EXPECT_EQ(text->selectionCount(), value.isEmpty() ? 0 : 1);
        edit(number)->setCursorPosition(static_cast<int>(value.size()));
        EXPECT_EQ(text->cursorPosition(), value.size());
    }
    // Text given through the interface (a screen reader's paste) lands in
    // the field.
    Interface(form->Edit4)->editableTextInterface()->insertText(0, Text("0,5"));
    EXPECT_EQ(form->Edit4->text(), Text("0,5"));
}

TEST_F(AccessibilityTest, AFieldsMenuShowsNoRefusedKeyAndOpensByKeyOnItsFirstEntry)
{
    // State: the focus in each field.  Action: the menu key.  Expected: the
    // field's menu with Qt's editing entries, none showing a key beside it
    // (the fields refuse Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A with a
    // message), its first enabled entry selected so that a screen reader
    // says it at once.
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        edit(number)->setFocus();
        key(Qt::Key_Menu);
        QMenu* menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_GT(menu->actions().size(), 5);
        QAction* first = nullptr;
        for (QAction* action : menu->actions()) {
            EXPECT_FALSE(action->text().contains(QLatin1Char('\t'))) << action->text().toStdString();
            if (first == nullptr && !action->isSeparator() && action->isEnabled())
                first = action;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(menu->activeAction(), first);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(openPopup(), nullptr);
    }
    // Still the field's own entries: the last, select all, selects the text.
    form->Edit3->setFocus();
    form->Edit3->deselect();
    key(Qt::Key_Menu);
    QMenu* menu = openPopup();
    ASSERT_NE(menu, nullptr);
    QAction* selectAll = menu->actions().value(menu->actions().size() - 1);
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    EXPECT_EQ(form->Edit3->selectedText(), form->Edit3->text());
}


TEST_F(AccessibilityTest, TheWindowLooksAsBefore)
{
    // State: a new window.  Expected: the names change nothing that shows:
    // the captions, the chart's place and the blue of the formula.
    EXPECT_EQ(form->Label1->text(), Text("Интервал"));
    EXPECT_EQ(form->Label5->text(), Text("Минимумы функции:"));
    EXPECT_EQ(form->BitBtn1->text(), Text("&Close"));
    EXPECT_EQ(form->Chart1->geometry(), QRect(8, 96, 849, 321));
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// ---- The chart's description -------------------------------------------------

TEST_F(AccessibilityTest, TheDescriptionTellsTheStartRunsGraphAndItsThreeMinima)
{
    // State: a new window: nothing drawn.  Action: press with the start
    // texts.  Expected: the description names the interval drawn, its 119
    // points and the three minima with x and f(x) as the list writes them,
    // and the key that reaches the chart.
    EXPECT_TRUE(Description(chart).startsWith(Text("Точек нет. Минимумов нет.")));
    ASSERT_TRUE(press().empty());
    const QString description = Description(chart);
    EXPECT_TRUE(description.startsWith(Text("Интервал от 0,2 до 12, 119 точек. 3 минимума: ")))
        << description.toStdString();
    const QString minima = ExpectedMinima("0,2", "12", "0,001", "0,00001");
    EXPECT_TRUE(minima.startsWith(Text("1) x = 0,6997044, f = -17,")));
    EXPECT_TRUE(minima.contains(Text("2) x = 6,2464850")));
    EXPECT_TRUE(minima.contains(Text("3) x = 10,8767000")));
    EXPECT_TRUE(description.contains(Text("3 минимума: ") + minima + Text("."))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("F6 — к графику и обратно")));
}

TEST_F(AccessibilityTest, ADescriptionOfManyMinimaNamesTheFirstTwentyAndCountsTheRest)
{
    // State: a new window.  Action: press on [-200; -1] with h = 1, where f
    // has a minimum every 2π (31 of them).  Expected: the description
    // counts all 31, names minima 1 to 20 and no later one, and says how
    // many more there are.
    setTexts({"-200", "-1", "1", "0,00001", "1"});
    ASSERT_TRUE(press().empty());
    const QString description = Description(chart);
    EXPECT_TRUE(description.contains(Text("31 минимум: 1) x = "))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("; 20) x = "))) << description.toStdString();
    EXPECT_FALSE(description.contains(Text("21) x = "))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("; и ещё 11."))) << description.toStdString();
}

TEST_F(AccessibilityTest, CountsTakeTheirRussianForms)
{
    const struct {
        long long n;
        const char* expected;
    } rows[] = {{0, "0 минимумов"},   {1, "1 минимум"},    {2, "2 минимума"},   {4, "4 минимума"},
                {5, "5 минимумов"},   {11, "11 минимумов"}, {12, "12 минимумов"}, {14, "14 минимумов"},
                {21, "21 минимум"},   {22, "22 минимума"},  {111, "111 минимумов"}, {1000001, "1000001 минимум"}};
    for (const auto& row : rows)
        EXPECT_EQ(CountedNoun(row.n, Text("минимум"), Text("минимума"), Text("минимумов")), Text(row.expected));
}

TEST_F(AccessibilityEventsTest, EveryRunsEndIsAnnouncedWithTheNewDescription)
{
    // State: a new window.  Action: presses that end as each row says.
    // Expected: one description change for the chart per run that reached
    // the chart, sent once the description tells the new state; none for a
    // press refused before anything changed.
    struct Row {
        const char* situation;
        std::vector<const char*> texts;
        int boxes;
        int announcements;
        const char* descriptionStart;
    };
    const Row rows[] = {
        {"the start texts", {"0,2", "12", "0,001", "0,00001", "0,1"}, 0, 1, "Интервал от 0,2 до 12, 119 точек. 3 минимума"},
        {"an empty field", {"0,2", ""}, 1, 0, nullptr},
        {"a table that fails at a", {"0", "1"}, 1, 1, "Точек нет. Минимумов нет."},
        {"no minimum", {"1", "6", "0,01"}, 0, 1, "Интервал от 1 до 6, 51 точка. Минимумов нет."},
        {"one minimum", {"-7", "-5", "0,01"}, 0, 1, "Интервал от -7 до -5, 21 точка. 1 минимум: 1) x = "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        setTexts(row.texts);
        events.clear();
        EXPECT_EQ(press().size(), static_cast<size_t>(row.boxes));
        const auto announced = chartEvents(QAccessible::DescriptionChanged);
        ASSERT_EQ(announced.size(), static_cast<size_t>(row.announcements));
        if (row.descriptionStart != nullptr) {
            EXPECT_TRUE(announced.front().description.startsWith(Text(row.descriptionStart)))
                << announced.front().description.toStdString();
            EXPECT_EQ(announced.front().description, Description(chart));
        }
    }
}

// ---- The chart from the keyboard ---------------------------------------------

TEST_F(AccessibilityTest, F6TakesTheFocusToTheChartAndBackWithAFrame)
{
    // State: the focus in Edit3.  Action: F6, F6; F6 from Memo1, Escape; a
    // click on the chart, Escape.  Expected: the chart has the focus with a
    // frame in the focus colour around it, and gives it back to the control
    // it came from, whose text is selected again.
    form->Edit3->setFocus(Qt::MouseFocusReason);
    form->Edit3->setCursorPosition(1);
    const QColor frame = FocusFrameColour(chart->palette(), ChartBackground(chart->palette()));
    const QPoint edge(1, chart->height() / 2);
    EXPECT_NE(chart->grab().toImage().pixelColor(edge), frame);

    key(Qt::Key_F6);
    ASSERT_TRUE(chart->hasFocus());
    EXPECT_EQ(chart->grab().toImage().pixelColor(edge), frame);
    key(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit3);
    EXPECT_EQ(form->Edit3->selectedText(), form->Edit3->text());
    EXPECT_NE(chart->grab().toImage().pixelColor(edge), frame);

    form->Memo1->setFocus();
    key(Qt::Key_F6);
    ASSERT_TRUE(chart->hasFocus());
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);

    form->Edit5->setFocus();
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->rect().center());
    ASSERT_TRUE(chart->hasFocus());
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit5);
}

TEST_F(AccessibilityTest, TheTabCycleLeavesTheChartOutAlsoAfterItHadTheFocus)
{
    // State: the chart was visited by F6 and left again.  Action: Tab round
    // the window and back.  Expected: Edit1..Edit5, Button1, Memo1, BitBtn1,
    // Edit1, and the same backwards; the chart is no tab stop.
    EXPECT_EQ(chart->focusPolicy(), Qt::ClickFocus);
    key(Qt::Key_F6);
    key(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    const std::vector<QWidget*> order = {form->Edit2,   form->Edit3, form->Edit4,   form->Edit5,
                                         form->Button1, form->Memo1, form->BitBtn1, form->Edit1};
    for (QWidget* expected : order) {
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), *it) << (*it)->metaObject()->className();
    }
}

TEST_F(AccessibilityTest, InTheChartTabStepsFromMinimumToMinimumWithItsNumbersInTheReadout)
{
    // State: the start run drawn, the focus in the chart.  Action: Tab four
    // times, Shift+Tab twice.  Expected: minimum 1, 2, 3, round to 1, then
    // back to 3 and 2, each highlighted with its tooltip's text in the
    // readout and its numbers in the chart's name; the focus stays in the
    // chart. Leaving the chart ends the highlight.
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    ASSERT_TRUE(chart->hasFocus());
    EXPECT_EQ(Interface(chart)->text(QAccessible::Name), Text("График f(x)"));
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int highlighted;
    };
    const Step steps[] = {{Qt::Key_Tab, Qt::NoModifier, 1},     {Qt::Key_Tab, Qt::NoModifier, 2},
                          {Qt::Key_Tab, Qt::NoModifier, 3},     {Qt::Key_Tab, Qt::NoModifier, 1},
                          {Qt::Key_Backtab, Qt::ShiftModifier, 3}, {Qt::Key_Backtab, Qt::ShiftModifier, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.highlighted);
        events.clear();
        key(step.key, step.modifiers);
        ASSERT_TRUE(chart->hasFocus());
        EXPECT_EQ(chart->highlightedMinimum(), step.highlighted);
        const QString tip = chart->minimumToolTip(step.highlighted);
        EXPECT_TRUE(tip.startsWith(Text("Минимум %1\nx = ").arg(step.highlighted)));
        EXPECT_EQ(chart->readoutText(), tip);
        const QString name = Text("График f(x). ") + QString(tip).replace(QLatin1Char('\n'), Text(", "));
        EXPECT_EQ(Interface(chart)->text(QAccessible::Name), name);
    }
    key(Qt::Key_Escape);
    EXPECT_EQ(chart->highlightedMinimum(), 0);
    EXPECT_TRUE(chart->readoutText().isEmpty());
    EXPECT_EQ(Interface(chart)->text(QAccessible::Name), Text("График f(x)"));
}

TEST_F(AccessibilityEventsTest, EachMinimumSteppedToAnnouncesTheChartsNewName)
{
    // State: the start run drawn, the focus in the chart.  Action: Tab,
    // Tab.  Expected: one name change for the chart each time, sent once
    // the name holds the minimum's numbers.
    ASSERT_TRUE(press().empty());
    key(Qt::Key_F6);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        events.clear();
        key(Qt::Key_Tab);
        const auto changed = chartEvents(QAccessible::NameChanged);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_TRUE(changed.front().name.startsWith(Text("График f(x). Минимум %1, x = ").arg(number)))
            << changed.front().name.toStdString();
        // The mark's item takes the focus: what a screen reader speaks.
        const auto focused = chartEvents(QAccessible::Focus);
        ASSERT_EQ(focused.size(), 1u);
        ASSERT_GE(focused.front().child, 0);
        EXPECT_TRUE(focused.front().name.startsWith(Text("Минимум %1, x = ").arg(number)))
            << focused.front().name.toStdString();
    }
    // Leaving the chart ends the highlight, and its name says so.
    events.clear();
    key(Qt::Key_Escape);
    const auto changed = chartEvents(QAccessible::NameChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.front().name, Text("График f(x)"));
}

TEST_F(AccessibilityEventsTest, ARunsLinesAreNotReadAloudBatchByBatch)
{
    // State: a run of hundreds of lines.  Action: press.  Expected: no
    // text event of the list while the run goes on, one event at its end
    // that its content changed; the chart's description told once.
    setTexts({"-3000", "-1", "0,1", "0,00001", "1"});
    events.clear();
    ASSERT_TRUE(press().empty());
    ASSERT_GT(MemoLines(*form).size(), 400);
    int textEvents = 0, contentChanged = 0;
    for (const SeenEvent& event : events) {
        if (event.object != form->Memo1)
            continue;
        textEvents += event.type == QAccessible::TextInserted || event.type == QAccessible::TextRemoved
                      || event.type == QAccessible::TextUpdated;
        contentChanged += event.type == QAccessible::VisibleDataChanged;
    }
    EXPECT_EQ(textEvents, 0);
    EXPECT_EQ(contentChanged, 1);
    EXPECT_EQ(chartEvents(QAccessible::DescriptionChanged).size(), 1u);
    // Typing in the list after the run is told as ever.
    events.clear();
    form->Memo1->setFocus();
    form->Memo1->insertPlainText(Text("x"));
    int typed = 0;
    for (const SeenEvent& event : events)
        typed += event.object == form->Memo1 && event.type == QAccessible::TextInserted;
    EXPECT_GE(typed, 1);
}

// Counts the events of one type that reach it.
class EventCount : public QObject {
public:
    explicit EventCount(QEvent::Type type) : type_(type) {}
    int count = 0;

protected:
    bool event(QEvent* event) override
    {
        count += event->type() == type_;
        return QObject::event(event);
    }

private:
    QEvent::Type type_;
};

TEST_F(AccessibilityEventsTest, BetweenTwoUpdatesOfARunOnlyTheBridgesCallsAreHandled)
{
    // State: an assistive technology listens.  Action: a call posted to the
    // window's thread, as Qt's bridge posts a screen reader's question, and
    // an event of another kind beside it; then what a long run does between
    // two updates of its dialog.  Expected: the call made at once; the other
    // event left for the event loop (no input, no drawing in mid-run).
    bool answered = false;
    QMetaObject::invokeMethod(form.get(), [&] { answered = true; }, Qt::QueuedConnection);
    EventCount other(QEvent::User);
    QCoreApplication::postEvent(&other, new QEvent(QEvent::User));
    AnswerAccessibilityQuestions();
    EXPECT_TRUE(answered);
    EXPECT_EQ(other.count, 0);
    QCoreApplication::sendPostedEvents(&other, QEvent::User);
    EXPECT_EQ(other.count, 1);
}

TEST_F(AccessibilityTest, WithoutAnAssistiveTechnologyARunHandlesNothingBetweenItsUpdates)
{
    // State: no assistive technology (the offscreen platform has no
    // bridge).  Action: a call posted to the window's thread, then what a
    // long run does between two updates.  Expected: nothing handled; the
    // call waits for the event loop.
    if (QAccessible::isActive())
        GTEST_SKIP() << "an assistive technology listens here; AccessibilityEventsTest covers that case";
    bool answered = false;
    QMetaObject::invokeMethod(form.get(), [&] { answered = true; }, Qt::QueuedConnection);
    AnswerAccessibilityQuestions();
    EXPECT_FALSE(answered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
}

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

// ---- Colours -----------------------------------------------------------------

QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette HighContrastPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(255, 255, 0));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

TEST_F(AccessibilityTest, ColoursStayReadableUnderEveryPalette)
{
    // State: the start run drawn.  Action: the application's palette set to
    // a dark one and a high-contrast one, then back.  Expected: the
    // formula's caption stands out from the window by 4.5:1 (the design's
    // blue where it does); the chart's background lets its red line stand
    // out by 3:1 and its black text by 4.5:1 (the window's own colour where
    // it does); the focus frame stands out from the chart's background.
    ASSERT_TRUE(press().empty());
    const QPalette original = QApplication::palette();
    struct Row {
        const char* name;
        QPalette palette;
    };
    for (const Row& row : {Row{"dark", DarkPalette()}, Row{"high contrast", HighContrastPalette()},
                           Row{"the default", original}}) {
        SCOPED_TRACE(row.name);
        QApplication::setPalette(row.palette);
        QCoreApplication::processEvents();
        const QColor window = form->palette().color(QPalette::Window);
        const QColor caption = form->Label6->palette().color(QPalette::WindowText);
        EXPECT_GE(ContrastRatio(caption, window), kTextContrast);
        if (ContrastRatio(Qt::blue, window) >= kTextContrast) {
            EXPECT_EQ(caption, QColor(Qt::blue));
        } else {
            EXPECT_GT(caption.blue(), std::max(caption.red(), caption.green()));  // still blue
        }

        chart->replot();
        const QColor background = chart->toPixmap().toImage().pixelColor(2, 2);
        EXPECT_EQ(background, ChartBackground(chart->palette()));
        EXPECT_GE(ContrastRatio(background, Qt::red), kGraphicContrast);
        EXPECT_GE(ContrastRatio(background, Qt::black), kTextContrast);
        if (ContrastRatio(window, Qt::red) >= kGraphicContrast && ContrastRatio(window, Qt::black) >= kTextContrast) {
            EXPECT_EQ(background, window);
        }
        EXPECT_GE(ContrastRatio(FocusFrameColour(chart->palette(), background), background), kGraphicContrast);
    }
}

TEST_F(AccessibilityTest, ReadableTurnsAColourLighterOrDarkerAsTheBackgroundNeeds)
{
    const struct {
        QColor colour, background;
        double ratio;
    } rows[] = {
        {Qt::blue, QColor(53, 53, 53), kTextContrast},  {Qt::blue, Qt::black, kTextContrast},
        {Qt::yellow, Qt::white, kTextContrast},         {Qt::red, QColor(240, 240, 240), kGraphicContrast},
        {QColor(128, 128, 128), QColor(120, 120, 120), kTextContrast},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colour.name().toStdString() + " on " + row.background.name().toStdString());
        const QColor readable = Readable(row.colour, row.background, row.ratio);
        EXPECT_GE(ContrastRatio(readable, row.background), row.ratio);
        EXPECT_NEAR(readable.hslHueF(), row.colour.hslHueF(), 0.01);
    }
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::red), 1, 1e-9);
}

}  // namespace

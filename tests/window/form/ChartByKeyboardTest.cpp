// The chart reached by real key events: F6 and Tab, the minima stepped
// through and announced, and what a run handles between its updates.
#include <gtest/gtest.h>

#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QPalette>
#include <QTest>

#include "AccessibilityFixture.h"
#include "AccessibleCalm.h"
#include "BitBtn.h"
#include "Button.h"
#include "ChartAccessible.h"
#include "Chart.h"
#include "Contrast.h"
#include "Edit.h"
#include "Form1Fixture.h"
#include "Unit1.h"


namespace {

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

}  // namespace

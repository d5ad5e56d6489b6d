// The manual inside the program: F1 anywhere in the window and «Справка» in
// the chart's menu open it, one window of it, its text the manual's own,
// read by keyboard and closed by Escape, at the view's scale.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QAccessible>
#include <QAction>
#include <QPlainTextEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTextBrowser>

#include "Button.h"
#include "Chart.h"
#include "Edit.h"
#include "Form1Fixture.h"
#include "Help.h"
#include "ViewScale.h"

namespace {
// The manual's first heading, read from docs/ as the repository keeps it.
QString FirstHeading()
{
    std::ifstream manual(GOLDMIN_MANUAL);
    std::string line;
    while (std::getline(manual, line))
        if (line.rfind("# ", 0) == 0)
            return QString::fromStdString(line.substr(2)).trimmed();
    return {};
}
}  // namespace

class HelpTest : public Form1Test {
protected:
    THelpWindow* helpWindow() const
    {
        const auto* help = form->findChild<THelp*>();
        return help != nullptr ? help->helpWindow() : nullptr;
    }
    // F1 on the widget that has the focus, as a user presses it there; the
    // message boxes it shows.
    std::vector<Box> pressF1()
    {
        return BoxesDuring([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); });
    }
    bool waitForHelpShown()
    {
        return QTest::qWaitFor([&] { return helpWindow() != nullptr && helpWindow()->isActiveWindow(); }, 20000);
    }
    // The main window active again, the focus where it was, as a window
    // manager gives it back.
    void backToForm(QWidget* focus)
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        focus->setFocus();
    }
};

TEST_F(HelpTest, F1AnywhereInTheWindowOpensTheManualAndEscapeClosesIt)
{
    const QString heading = FirstHeading();
    ASSERT_FALSE(heading.isEmpty()) << "no first heading in " << GOLDMIN_MANUAL;
    // Where the focus is when F1 is pressed: a field, whose key filter must
    // let it pass untyped, the button, the list and the chart.
    const std::vector<std::pair<const char*, QWidget*>> places = {
        {"Edit1", form->Edit1}, {"Edit4", form->Edit4}, {"Button1", form->Button1},
        {"Memo1", form->Memo1}, {"Chart1", form->Chart1}};
    for (const auto& [name, widget] : places) {
        SCOPED_TRACE(name);
        backToForm(widget);
        ASSERT_EQ(QApplication::focusWidget(), widget);
        const QString text = form->Edit1->text();
        EXPECT_TRUE(pressF1().empty());
        ASSERT_TRUE(waitForHelpShown());
        THelpWindow* window = helpWindow();
        EXPECT_EQ(form->Edit1->text(), text);
        EXPECT_EQ(window->windowTitle(), Text("Справка"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), Text("Справка"));
        // The text has the focus, and begins with the manual's heading.
        QTextBrowser* browser = window->browser();
        EXPECT_EQ(QApplication::focusWidget(), browser);
        EXPECT_TRUE(browser->toPlainText().startsWith(heading + QLatin1Char('\n')))
            << browser->toPlainText().left(80).toStdString();
        // Opened first, it is read from its start.
        if (widget == places.front().second) {
            EXPECT_EQ(browser->textCursor().position(), 0);
        }
        // PageDown and PageUp turn its pages, Ctrl+Home goes back to its start.
        QScrollBar* bar = browser->verticalScrollBar();
        // At its start: the first line in view, above it at most the
        // document's margin.
        const int start = static_cast<int>(browser->document()->documentMargin());
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_LE(bar->value(), start);
        QTest::keyClick(browser, Qt::Key_PageDown);
        QTest::keyClick(browser, Qt::Key_PageDown);
        const int down = bar->value();
        EXPECT_GT(down, browser->viewport()->height());
        QTest::keyClick(browser, Qt::Key_PageUp);
        EXPECT_LT(bar->value(), down);
        QTest::keyClick(browser, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_LE(bar->value(), start);
        EXPECT_EQ(browser->textCursor().position(), 0);
        // Escape closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 20000));
    }
}

TEST_F(HelpTest, ASecondF1RaisesTheOneWindow)
{
    form->Edit2->setFocus();
    EXPECT_TRUE(pressF1().empty());
    ASSERT_TRUE(waitForHelpShown());
    const QPointer<THelpWindow> first = helpWindow();
    // Read a little way in, then back to the main window, the help left open.
    QTest::keyClick(first->browser(), Qt::Key_PageDown);
    const int read = first->browser()->verticalScrollBar()->value();
    backToForm(form->Edit2);
    ASSERT_FALSE(first->isActiveWindow());
    EXPECT_TRUE(pressF1().empty());
    ASSERT_TRUE(waitForHelpShown());
    EXPECT_EQ(helpWindow(), first.data());
    EXPECT_EQ(QApplication::focusWidget(), first->browser());
    EXPECT_EQ(first->browser()->verticalScrollBar()->value(), read);
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<THelpWindow*>(window) != nullptr && window->isVisible();
    EXPECT_EQ(shown, 1);
    // The help window goes with the main window.
    form.reset();
    EXPECT_TRUE(first.isNull());
}

TEST_F(HelpTest, TheChartsMenuEndsWithTheHelp)
{
    const QPoint at = form->Chart1->axisRect()->center();
    QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* last = menu->actions().constLast();
    ASSERT_EQ(last->text(), Text("Справка"));
    EXPECT_EQ(last->shortcut(), QKeySequence(Qt::Key_F1));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(last).center());
    ASSERT_TRUE(waitForHelpShown());
    EXPECT_TRUE(helpWindow()->browser()->toPlainText().startsWith(FirstHeading()));
}

TEST_F(HelpTest, TheTextIsNamedByTheManualsTitle)
{
    // What a screen reader says of the text as the help opens: its name, the
    // manual's first heading, the line its caret starts at.
    const QString heading = FirstHeading();
    ASSERT_FALSE(heading.isEmpty()) << "no first heading in " << GOLDMIN_MANUAL;
    form->Edit1->setFocus();
    EXPECT_TRUE(pressF1().empty());
    ASSERT_TRUE(waitForHelpShown());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(helpWindow()->browser());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().focused);
    EXPECT_EQ(face->text(QAccessible::Name), heading);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->cursorPosition(), 0);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(), heading);
}

TEST_F(HelpTest, TheHelpTakesTheViewsScale)
{
    // The help window's own font and size, opened at 100 %.
    form->Button1->setFocus();
    pressF1();
    ASSERT_TRUE(waitForHelpShown());
    const QFont own = helpWindow()->font();
    const QSize ownSize = helpWindow()->size();
    QTest::keyClick(helpWindow()->browser(), Qt::Key_Escape);

    // Two ways to 156 %: the keys with the help closed (it opens scaled),
    // and with it open (it follows). Then Ctrl+0 brings it back.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        backToForm(form->Button1);
        if (open) {
            pressF1();
            ASSERT_TRUE(waitForHelpShown());
            backToForm(form->Button1);
        }
        QTest::keyClick(form->Button1, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(form->Button1, Qt::Key_Plus, Qt::ControlModifier);
        ASSERT_DOUBLE_EQ(form->viewScale(), 1.5625);
        pressF1();
        ASSERT_TRUE(waitForHelpShown());
        QTextBrowser* browser = helpWindow()->browser();
        EXPECT_EQ(helpWindow()->font(), ScaledFont(own, 1.5625));
        EXPECT_EQ(browser->font(), ScaledFont(own, 1.5625));
        EXPECT_DOUBLE_EQ(browser->document()->defaultFont().pointSizeF(), own.pointSizeF() * 1.5625);
        // Every part of the text, the code too, takes its size from that
        // font, none a size of its own.
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontPointSize))
                    << it.fragment().text().toStdString();
        // Opened at the scale, it is placed beside the larger main window
        // and may be narrower; open, it grows where it is.
        if (open) {
            EXPECT_NEAR(static_cast<double>(helpWindow()->width()) / ownSize.width(), 1.5625, 0.01);
            EXPECT_NEAR(static_cast<double>(helpWindow()->height()) / ownSize.height(), 1.5625, 0.01);
        }

        backToForm(form->Button1);
        QTest::keyClick(form->Button1, Qt::Key_0, Qt::ControlModifier);
        ASSERT_DOUBLE_EQ(form->viewScale(), 1.0);
        EXPECT_EQ(helpWindow()->font(), own);
        EXPECT_EQ(helpWindow()->size(), ownSize);
        helpWindow()->close();
    }
}

// The chart as a tool: the readout under the mouse, gestures and the menu,
// and Qt's own texts in Russian. Driven through real mouse and key events on
// the real window; message boxes and dialogs are read from the real modal
// windows, and a watchdog fails the test that leaves one nobody expected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "Application.h"
#include "Button.h"
#include "Chart.h"
#include "ChartFixture.h"
#include "Edit.h"
#include "Objective.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

namespace {

// Qt's own texts in Russian, loaded once the application exists, before
// the first test.
class QtTranslations : public ::testing::Environment {
public:
    void SetUp() override { translationsLoaded = LoadQtTranslations(); }
};
::testing::Environment* const kQtTranslations = ::testing::AddGlobalTestEnvironment(new QtTranslations);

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

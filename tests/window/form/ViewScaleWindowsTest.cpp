// The windows the main window opens at its scale: message boxes, the
// progress dialog, the traces' plots and tables; and the check's hidden
// marks drawn as the others.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <qcustomplot.h>

#include "LiteralScan.h"
#include "MessageBoxes.h"
#include "MinimumMarks.h"
#include "PdfPages.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "ViewScale.h"
#include "ViewScaleFixture.h"

TEST_F(ViewScaleTest, TheWindowsItOpensFollowTheScale)
{
    // State: a run of the start texts, its first trace open, a refused key's
    // message and an error box seen at 100 %.  Action: Ctrl+plus twice on
    // «Найти минимум».  Expected: at 156 % the message boxes, their icon, the
    // progress dialog of a long run and, after a run at the scale, the
    // trace's plots (fonts, pens, marks, also a pass drawn anew and a trace
    // opened later) are scaled; Ctrl+0 gives the plots their own look back
    // exactly.
    const double scale = 1.5625;
    ASSERT_TRUE(press().empty());
    TSearchTraceWindow* trace = form->SearchTraces->open(1);
    ASSERT_NE(trace, nullptr);
    QCustomPlot* picture = trace->picture();
    const QFont ticks = picture->xAxis->tickLabelFont();
    const QFont axisName = picture->yAxis->labelFont();
    const QPen axisLine = picture->xAxis->basePen();
    const QFont legend = trace->widths()->legend->font();
    const double point = picture->graph(1)->scatterStyle().size();
    ASSERT_GT(picture->itemCount(), 0);
    const auto nameFont = [](QCustomPlot* plot) {
        for (int i = 0; i < plot->itemCount(); ++i)
            if (auto* name = qobject_cast<QCPItemText*>(plot->item(i)))
                return name->font();
        return QFont();
    };
    const QFont name = nameFont(picture);

    const auto refusedBox = [&] {
        const std::vector<Box> boxes = BoxesDuring([&] { QTest::keyClick(form->Edit3, Qt::Key_A); });
        return boxes.size() == 1 ? boxes[0] : Box{};
    };
    // The longest message of a press, wrapped by the box at 100 % only
    // where its line is too long.
    const auto longBox = [&] {
        setTexts({nullptr, "1000000", nullptr, nullptr, "0,00001"});
        const std::vector<Box> boxes = press();
        setTexts({nullptr, "12", nullptr, nullptr, "0,1"});
        return boxes.size() == 1 ? boxes[0] : Box{};
    };
    const auto errorBox = [] {
        const std::vector<Box> boxes = BoxesDuring([] { ShowErrorBox(QStringLiteral("Floating point overflow")); });
        return boxes.size() == 1 ? boxes[0] : Box{};
    };
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const Box message = refusedBox();
    const Box error = errorBox();
    const Box longMessage = longBox();
    ASSERT_EQ(longMessage.text, Text(kTableTooLarge));
    ASSERT_EQ(message.text, Text(kUnsignedField));
    ASSERT_FALSE(error.iconSize.isEmpty());

    form->Button1->setFocus();
    key(form->Button1, Qt::Key_Plus);
    key(form->Button1, Qt::Key_Plus);
    ASSERT_TRUE(waitForScale(scale));

    const Box scaledMessage = refusedBox();
    EXPECT_EQ(scaledMessage.text, message.text);
    EXPECT_EQ(scaledMessage.font, ScaledFont(message.font, scale));
    // Its text and button grow with the font (the style's margins do not).
    EXPECT_GT(scaledMessage.size.height(), message.size.height());
    const Box scaledError = errorBox();
    EXPECT_EQ(scaledError.icon, QMessageBox::Critical);
    EXPECT_EQ(scaledError.font, ScaledFont(error.font, scale));
    EXPECT_EQ(scaledError.iconSize, error.iconSize * scale);
    // A text keeps its lines, not wrapped where the box's own limit on its
    // width, the same at every font, would wrap it.
    const Box scaledLong = longBox();
    EXPECT_EQ(scaledLong.font, ScaledFont(longMessage.font, scale));
    EXPECT_EQ(scaledLong.textLines, longMessage.textLines);
    EXPECT_EQ(scaledMessage.textLines, message.textLines);

    // A long run's progress dialog, cancelled.
    {
        const LiteralScanScope literal;
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        setTexts({nullptr, nullptr, "0,0000001"});
        QFont seen;
        bool cancelled = false;
        onProgress = CancelOnceReady(
            [&] {
                auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                auto* label = dialog != nullptr ? dialog->findChild<QLabel*>() : nullptr;
                if (label != nullptr)
                    seen = label->font();
                return label != nullptr;
            },
            cancelled);
        press();
        onProgress = nullptr;
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(seen, ScaledFont(QApplication::font("QProgressDialog"), scale));
    }

    // A run at the scale (the long one closed the traces), its traces.
    setTexts({nullptr, nullptr, "0,001"});
    ASSERT_TRUE(press().empty());
    trace = form->SearchTraces->open(1);
    ASSERT_NE(trace, nullptr);
    picture = trace->picture();
    EXPECT_EQ(picture->xAxis->tickLabelFont(), ScaledFont(ticks, scale));
    EXPECT_EQ(picture->yAxis->labelFont(), ScaledFont(axisName, scale));
    EXPECT_DOUBLE_EQ(picture->xAxis->basePen().widthF(), std::max(axisLine.widthF(), 1.0) * scale);
    EXPECT_EQ(trace->widths()->legend->font(), ScaledFont(legend, scale));
    // Its names once, not scaled again as the legend's own.
    EXPECT_EQ(trace->widths()->legend->item(0)->font(), ScaledFont(legend, scale));
    // The table's headers and its columns follow the font of its rows.
    QTableView* table = trace->table();
    EXPECT_EQ(table->horizontalHeader()->font(), table->font());
    for (int column = 0; column < table->model()->columnCount(); ++column)
        EXPECT_GE(table->columnWidth(column), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column))
            << column;
    // The explanations below the table stay whole, not drawn over by it
    // (the content is at its least height on this screen).
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace->explanations()->isVisible(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_GT(trace->explanations()->geometry().top(), table->geometry().bottom());
    EXPECT_DOUBLE_EQ(picture->graph(1)->scatterStyle().size(), point * scale);
    EXPECT_EQ(nameFont(picture), ScaledFont(name, scale));
    // A pass drawn anew names its points at the scale too.
    trace->choosePass(1);
    EXPECT_EQ(nameFont(picture), ScaledFont(name, scale));
    TSearchTraceWindow* second = form->SearchTraces->open(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->picture()->xAxis->tickLabelFont(), ScaledFont(ticks, scale));
    // Its protocol draws the plots in their own look: the same pages as at
    // 100 % (below), and the window's plots scaled again after.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(trace->saveProtocol(folder.filePath(QStringLiteral("scaled.pdf"))));
    EXPECT_EQ(picture->xAxis->tickLabelFont(), ScaledFont(ticks, scale));

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button1->setFocus();
    key(form->Button1, Qt::Key_0);
    ASSERT_TRUE(waitForScale(1.0));
    EXPECT_EQ(picture->xAxis->tickLabelFont(), ticks);
    EXPECT_EQ(picture->xAxis->basePen(), axisLine);
    EXPECT_EQ(trace->widths()->legend->font(), legend);
    EXPECT_DOUBLE_EQ(picture->graph(1)->scatterStyle().size(), point);
    EXPECT_EQ(nameFont(picture), name);
    EXPECT_EQ(refusedBox().font, message.font);
    ASSERT_TRUE(trace->saveProtocol(folder.filePath(QStringLiteral("own.pdf"))));
    const std::vector<QImage> scaledPages = RenderPages(folder.filePath(QStringLiteral("scaled.pdf")), folder.path());
    QTemporaryDir ownFolder;
    const std::vector<QImage> ownPages = RenderPages(folder.filePath(QStringLiteral("own.pdf")), ownFolder.path());
    ASSERT_FALSE(ownPages.empty());
    ASSERT_EQ(scaledPages.size(), ownPages.size());
    for (std::size_t page = 0; page < ownPages.size(); ++page)
        EXPECT_TRUE(scaledPages[page] == ownPages[page]) << "page " << page + 1;
}

TEST_F(ViewScaleTest, AHiddenCheckDrawsTheRoundingsMarksFilled)
{
    // State: [6,2464857; 6,2464858], h = 0,00000000001: 96 lines, 95 of
    // them brackets that rounding made, drawn hollow.  Action: «Показывать
    // проверку» off, then on.  Expected: off, every mark drawn filled as
    // the others (the hollow ones would give the answer away); on, the 95
    // hollow again.
    setTexts({"6,2464857", "6,2464858", "0,00000000001"});
    ASSERT_TRUE(press().empty());
    ASSERT_TRUE(waitForCheck());
    const TMinimumMarks& marks = form->Chart1->minimumMarks();
    const auto hollow = [&] {
        int count = 0;
        for (const TMinimumMark& mark : form->Chart1->minima())
            count += mark.hollow ? 1 : 0;
        return count;
    };
    ASSERT_EQ(form->Chart1->minima().size(), 96);
    ASSERT_EQ(hollow(), 95);
    QAction* shown = menuEntry("Показывать проверку");
    ASSERT_NE(shown, nullptr);
    shown->trigger();
    EXPECT_EQ(hollow(), 0);
    EXPECT_EQ(marks.hollowDots()->dataCount(), 0);
    EXPECT_EQ(marks.dots()->dataCount(), 96);
    shown->trigger();
    EXPECT_EQ(hollow(), 95);
    EXPECT_EQ(marks.hollowDots()->dataCount(), 95);
}

TEST_F(ViewScaleTest, TheMenusFollowTheScale)
{
    // State: the start run.  Action: Ctrl+plus twice, the chart's menu by a
    // right click and the list's by the menu key; Ctrl+0, the chart's menu
    // again.  Expected: both menus in the scaled font; at 100 % the chart's
    // menu in its own font again.
    ASSERT_TRUE(press().empty());
    const auto chartMenuFont = [&] {
        const QPoint empty(form->Chart1->axisRect()->rect().left() + 5, form->Chart1->axisRect()->rect().bottom() - 5);
        QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, empty);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, empty);
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu, form->Chart1->contextMenu());
        const QFont font = menu != nullptr ? menu->font() : QFont();
        if (menu != nullptr)
            QTest::keyClick(menu, Qt::Key_Escape);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return font;
    };
    const QFont own = chartMenuFont();
    form->Button1->setFocus();
    key(form->Button1, Qt::Key_Plus);
    key(form->Button1, Qt::Key_Plus);
    ASSERT_TRUE(waitForScale(1.5625));
    EXPECT_EQ(chartMenuFont(), ScaledFont(own, 1.5625));
    // Shown twice, scaled once.
    EXPECT_EQ(chartMenuFont(), ScaledFont(own, 1.5625));

    form->Memo1->setFocus();
    QTest::keyClick(form->windowHandle(), Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 20000));
    QWidget* listMenu = QApplication::activePopupWidget();
    EXPECT_EQ(listMenu->objectName(), QStringLiteral("ListMenu"));
    EXPECT_EQ(listMenu->font(), ScaledFont(QApplication::font("QMenu"), 1.5625));
    QTest::keyClick(listMenu, Qt::Key_Escape);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    form->Button1->setFocus();
    key(form->Button1, Qt::Key_0);
    ASSERT_TRUE(waitForScale(1.0));
    EXPECT_EQ(chartMenuFont(), own);
}

// The window in class: the scaled view driven by its keys and by a larger
// window, the chart's view of a tiny interval and beside the pole, and the
// check shown on request.
#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include "BitBtn.h"
#include "Chart.h"
#include "Form1Fixture.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "ShowCheck.h"
#include "TruthOverlay.h"
#include "ViewScale.h"
#include "ViewScaleFixture.h"

TEST_F(ViewScaleTest, TheKeysScaleEveryControlAndComeBackExactly)
{
    // State: a new window, the focus on «Найти минимум».  Action: Ctrl+plus
    // twice, then Ctrl+0.  Expected: 156 %, every control's place and size
    // (a label's place) and font scaled by 1,5625, the window grown with
    // it; the Tab order, the fields' key filters and a press as before;
    // Ctrl+0 gives the layout back exactly, the window 870 x 640.
    const std::map<QWidget*, Look> layout = looks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().size() == QSize(870, 640); }, 20000));
    const QSize frame = form->frameGeometry().size() - form->size();
    const QSize legendIcon = form->Chart1->legend->iconSize();
    form->Button1->setFocus();
    key(form->Button1, Qt::Key_Plus);
    ASSERT_TRUE(waitForScale(1.25));
    EXPECT_TRUE(form->ScaleNote->isVisible());
    EXPECT_EQ(form->ScaleNote->text(), Text("Масштаб 125 %"));
    key(form->Button1, Qt::Key_Plus);
    ASSERT_TRUE(waitForScale(1.5625));
    EXPECT_EQ(form->ScaleNote->text(), Text("Масштаб 156 %"));
    const double scale = 1.5625;
    for (QWidget* control : controls()) {
        SCOPED_TRACE(control->objectName().toStdString());
        const Look& was = layout.at(control);
        const QRect expected = ScaledRect(was.place, scale);
        if (qobject_cast<QLabel*>(control) != nullptr) {
            EXPECT_EQ(control->pos(), expected.topLeft());
        } else {
            EXPECT_EQ(control->geometry(), expected);
        }
        // A caption may be fitted a little smaller, never below 3/4.
        const int scaled = ScaledLength(was.pixels, scale);
        EXPECT_LE(control->font().pixelSize(), scaled);
        EXPECT_GE(control->font().pixelSize(), scaled * 3 / 4);
    }
    EXPECT_EQ(form->Contents->size(), QSize(ScaledLength(kContentsWidth, scale), ScaledLength(kContentsHeight, scale)));
    // The window's inner size scaled, its frame kept.
    const QSize inner(ScaledLength(870 - frame.width(), scale), ScaledLength(640 - frame.height(), scale));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == inner; }, 20000))
        << form->width() << "x" << form->height() << " frame " << frame.width() << "x" << frame.height();
    EXPECT_DOUBLE_EQ(form->Chart1->viewScale(), scale);
    // The legend's sample of the line grows with its name.
    EXPECT_EQ(form->Chart1->legend->iconSize(), legendIcon * scale);

    // The Tab order and a press.
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->BitBtn1);
    const std::vector<Box> refused = BoxesDuring([&] { QTest::keyClick(form->Edit3, Qt::Key_A); });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text, Text(kUnsignedField));
    EXPECT_EQ(form->Edit3->text(), Text("0,001"));
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(MemoLines(*form).size(), 3);

    form->Button1->setFocus();
    key(form->Button1, Qt::Key_0);
    ASSERT_TRUE(waitForScale(1.0));
    for (QWidget* control : controls()) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->geometry(), layout.at(control).place);
        EXPECT_EQ(control->font().pixelSize(), layout.at(control).pixels);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().size() == QSize(870, 640); }, 20000));
    EXPECT_DOUBLE_EQ(form->Chart1->viewScale(), 1.0);
    EXPECT_EQ(form->Chart1->legend->iconSize(), legendIcon);
}

TEST_F(ViewScaleTest, StepsUpToThreeTimesAndDownAgain)
{
    // Ctrl+plus beyond 300 % stays there; Ctrl+minus goes down step by step
    // to 100 %, and no further. The keys work with the focus in the list.
    form->Memo1->setFocus();
    for (const double scale : {1.25, 1.5625, 1.953125, 2.44140625, 3.0, 3.0}) {
        key(form->Memo1, Qt::Key_Plus);
        ASSERT_TRUE(waitForScale(scale)) << scale << " " << form->viewScale();
    }
    for (const double scale : {2.44140625, 1.953125, 1.5625, 1.25, 1.0, 1.0}) {
        key(form->Memo1, Qt::Key_Minus);
        ASSERT_TRUE(waitForScale(scale)) << scale << " " << form->viewScale();
    }
}

TEST_F(ViewScaleTest, InAFieldTheKeysTypeNothing)
{
    // In each of the five fields Ctrl+plus, Ctrl+minus and Ctrl+0 type no
    // character (the fields' rule: Ctrl with a key that is no letter types
    // nothing) and leave the scale as it is; no message.
    for (int number = 1; number <= 5; ++number) {
        TEdit* field = edit(number);
        field->setFocus();
        const QString before = field->text();
        const std::vector<Box> boxes = BoxesDuring([&] {
            for (const Qt::Key k : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0, Qt::Key_Equal})
                QTest::keyClick(field, k, Qt::ControlModifier);
        });
        EXPECT_TRUE(boxes.empty()) << number;
        EXPECT_EQ(field->text(), before) << number;
        EXPECT_DOUBLE_EQ(form->viewScale(), 1.0) << number;
    }
}

TEST_F(ViewScaleTest, TheChartsMenuHoldsTheCommands)
{
    // «Крупнее», «Мельче», «Обычный размер» in the chart's menu, with the
    // keys beside them, do what the keys do.
    QAction* larger = menuEntry("Крупнее");
    QAction* smaller = menuEntry("Мельче");
    QAction* normal = menuEntry("Обычный размер");
    ASSERT_TRUE(larger != nullptr && smaller != nullptr && normal != nullptr);
    EXPECT_EQ(larger->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    larger->trigger();
    larger->trigger();
    EXPECT_DOUBLE_EQ(form->viewScale(), 1.5625);
    smaller->trigger();
    EXPECT_DOUBLE_EQ(form->viewScale(), 1.25);
    normal->trigger();
    ASSERT_TRUE(waitForScale(1.0));
}

TEST_F(ViewScaleTest, TheTraceFollowsTheScale)
{
    ASSERT_TRUE(press().empty());
    TSearchTraceWindow* trace = form->SearchTraces->open(1);
    ASSERT_NE(trace, nullptr);
    const QFont own = trace->font();
    form->ZoomInAction->trigger();
    form->ZoomInAction->trigger();
    EXPECT_EQ(trace->font(), ScaledFont(own, 1.5625));
    // One opened later takes the scale too.
    TSearchTraceWindow* second = form->SearchTraces->open(2);
    EXPECT_EQ(second->font(), ScaledFont(own, 1.5625));
    form->ZoomResetAction->trigger();
    EXPECT_EQ(trace->font(), own);
}

TEST_F(ViewScaleTest, MaximizedTheViewFillsTheScreen)
{
    // On a 1920 x 1200 screen (window_maximized_on_a_projector): maximized,
    // the view scales to the largest size that fits, in its proportions,
    // and fills the screen's height; made normal again, back to 100 %.
    const QRect available = form->screen()->availableGeometry();
    if (available.size() != QSize(1920, 1200))
        GTEST_SKIP() << "needs the 1920 x 1200 screen";
    form->showMaximized();
    const double fit = std::min(1920.0 / 870, 1200.0 / 640);
    ASSERT_TRUE(waitForScale(fit)) << form->viewScale();
    EXPECT_EQ(form->size(), QSize(1920, 1200));
    EXPECT_EQ(form->Contents->size(), QSize(ScaledLength(kContentsWidth, fit), ScaledLength(kContentsHeight, fit)));
    EXPECT_EQ(form->Button1->geometry(), ScaledRect(QRect(16, 504, 241, 49), fit));
    // The page (the layout's 870 x 640) fills the height and stands in the
    // middle across.
    const QPoint corner = form->Contents->mapTo(form.get(), QPoint(0, 0));
    EXPECT_EQ(corner.y(), 0);
    EXPECT_NEAR(corner.x(), (1920 - 870 * fit) / 2, 1);
    EXPECT_FALSE(form->Scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form->Scroller->horizontalScrollBar()->isVisible());
    form->showNormal();
    ASSERT_TRUE(waitForScale(1.0)) << form->viewScale();
    EXPECT_EQ(form->Button1->geometry(), QRect(16, 504, 241, 49));
}

TEST_F(ViewScaleTest, TheTinyIntervalsTicksAllDiffer)
{
    // [6,2464857; 6,2464858] by 0,00000001: every tick label on both axes
    // differs from every other, also after zooming in.
    setTexts({"6,2464857", "6,2464858", "0,00000001", nullptr, "0,00000001"});
    ASSERT_TRUE(press().empty());
    TChart* chart = form->Chart1;
    const auto expectDistinct = [&](const char* view) {
        SCOPED_TRACE(view);
        chart->replot();
        for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
            const QVector<QString> labels = axis->tickVectorLabels();
            ASSERT_GE(labels.size(), 2);
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << QStringList(labels.begin(), labels.end()).join(QStringLiteral(" | ")).toStdString();
        }
    };
    expectDistinct("the run's view");
    // The marks stand inside the plot.
    for (const TMinimumMark& mark : chart->minima())
        EXPECT_TRUE(chart->markPosition(mark.number).has_value()) << mark.number;
    chart->xAxis->scaleRange(0.1);
    chart->yAxis->scaleRange(0.1);
    expectDistinct("zoomed in ten times");
}

TEST_F(ViewScaleTest, BesideThePoleTheViewKeepsFsShape)
{
    // [-5; 5] with the start texts' steps: the y axis shows the middle
    // values (within 10^4) and says so; «Показать весь график» shows every
    // point, down to about -10^44, and the note goes; Series1 as the table.
    setTexts({"-5", "5"});
    press();
    TChart* chart = form->Chart1;
    EXPECT_EQ(chart->valueNoteText(), Text("Ось y ограничена: f → −∞ у x = 0"));
    EXPECT_GT(chart->yAxis->range().lower, -1e4);
    EXPECT_LT(chart->yAxis->range().upper, 1e4);
    EXPECT_EQ(SeriesPoints(*form), TablePoints(Text("-5"), Text("5"), Text("0,1")));
    QAction* whole = menuEntry("Показать весь график");
    ASSERT_NE(whole, nullptr);
    whole->trigger();
    EXPECT_LT(chart->yAxis->range().lower, -1e40);
    EXPECT_TRUE(chart->valueNoteText().isEmpty());
    // The start texts' run needs no limit.
    setTexts({"0,2", "12"});
    ASSERT_TRUE(press().empty());
    EXPECT_TRUE(chart->valueNoteText().isEmpty());
}

TEST_F(ViewScaleTest, TheCheckHiddenOnRequest)
{
    // A run whose step (3) passes two minima by: the summary and hollow
    // grey marks show. «Показывать проверку» off hides them, their
    // tooltips and the trace's «Насколько близко»; a new run keeps it off; on again,
    // all back.
    setTexts({"0,2", "12", "3"});
    press();
    ASSERT_TRUE(waitForCheck());
    TTruthOverlay* truth = form->Truth;
    ASSERT_NE(truth->summary(), nullptr);
    EXPECT_TRUE(truth->summary()->visible());
    QAction* shown = menuEntry("Показывать проверку");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isCheckable());
    EXPECT_TRUE(shown->isChecked());
    // A grey mark's tooltip names the minimum the step passed by.
    ASSERT_NE(truth->missedMarks(), nullptr);
    ASSERT_GT(truth->missedMarks()->dataCount(), 0);
    form->Chart1->replot();
    const auto grey = truth->missedMarks()->data()->constBegin();
    const QPoint greyAt = QPointF(form->Chart1->xAxis->coordToPixel(grey->key),
                                  form->Chart1->yAxis->coordToPixel(grey->value))
                              .toPoint();
    EXPECT_TRUE(toolTipAt(greyAt).contains(Text("не найден")));

    TSearchTraceWindow* trace = form->SearchTraces->open(1);
    ASSERT_NE(trace, nullptr);
    QGroupBox* accuracy = nullptr;
    for (QGroupBox* box : trace->findChildren<QGroupBox*>())
        if (box->title() == Text("Насколько близко"))
            accuracy = box;
    ASSERT_NE(accuracy, nullptr);
    EXPECT_TRUE(accuracy->isVisible());

    // Back in the window, the chart's tooltips show again.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    shown->trigger();
    // Hidden, the place shows the chart's own reminder of the gestures.
    const QString hidden = toolTipAt(greyAt);
    EXPECT_TRUE(hidden.contains(Text("Двойной щелчок"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(Text("не найден")));
    EXPECT_FALSE(truth->shown());
    EXPECT_FALSE(truth->summary()->visible());
    EXPECT_FALSE(truth->missedMarks()->visible());
    EXPECT_FALSE(accuracy->isVisible());

    press();
    ASSERT_TRUE(waitForCheck());
    ASSERT_NE(truth->summary(), nullptr);
    EXPECT_FALSE(truth->summary()->visible());
    EXPECT_FALSE(shown->isChecked());

    shown->trigger();
    EXPECT_TRUE(truth->summary()->visible());
}

TEST_F(ViewScaleTest, NoCheckStartsWithoutIt)
{
    // As `goldmin --no-check` starts it: the switch is gone from the menu,
    // and a run shows no summary, no grey mark and no accuracy.
    form->withdrawCheck();
    EXPECT_EQ(menuEntry("Показывать проверку"), nullptr);
    setTexts({"0,2", "12", "3"});
    press();
    ASSERT_TRUE(waitForCheck());
    ASSERT_NE(form->Truth->summary(), nullptr);
    EXPECT_FALSE(form->Truth->summary()->visible());
    ASSERT_NE(form->Truth->missedMarks(), nullptr);
    EXPECT_FALSE(form->Truth->missedMarks()->visible());
    TSearchTraceWindow* trace = form->SearchTraces->open(1);
    ASSERT_NE(trace, nullptr);
    EXPECT_FALSE(trace->accuracyShown());
}

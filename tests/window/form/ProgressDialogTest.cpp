// The progress dialog of a long run: a locale change, searches that cannot
// meet their tolerance, a run that fails; the dialog's place and its
// Russian texts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>

#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "LongRunFixture.h"
#include "RunProgress.h"
#include "ScopedEnvironment.h"
#include "Unit1.h"

namespace {

TEST_F(LongRunTest, ALocaleChangeDuringARunTakesEffectAfterIt)
{
    // State: a long run showing its dialog.  Action: the system announces a
    // new decimal separator ('.'); Cancel.  Expected: the run keeps ','
    // while it lasts; afterwards the separator is '.'.
    runStartTexts();
    setTexts({nullptr, nullptr, "0,0000001"});
    ScopedEnvironmentVariable all("LC_ALL");
    char during = 0;
    onProgress = [&](QProgressDialog* dialog) {
        if (during != 0)
            return;
        all.Set("C");
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form.get(), &change);
        during = DecimalSeparator();
        Cancel(dialog, CancelBy::Button);
    };
    const auto boxes = press();
    onProgress = nullptr;

    EXPECT_EQ(during, ',');
    EXPECT_EQ(DecimalSeparator(), '.');
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
}

TEST_F(LongRunTest, ManySearchesThatCannotMeetTheirToleranceShowTheDialog)
{
    // Action: [-1000000, -1] with h = 1 and eps = 0: a million centres,
    // cheap, but some 160,000 minima, each narrowed until its state repeats
    // (some seconds).  Expected: the progress dialog, titled with what runs
    // and its bar named for a screen reader; cancelled, the message.
    runStartTexts();
    setTexts({"-1000000", "-1", "1", "0", "10000"});
    bool cancelled = false;
    QString title, barName;
    onProgress = [&](QProgressDialog* dialog) {
        if (!cancelled) {
            cancelled = true;
            title = dialog->windowTitle();
            if (const auto* bar = dialog->findChild<QProgressBar*>())
                barName = bar->accessibleName();
            Cancel(dialog, CancelBy::Button);
        }
    };
    ProgressShows shows;
    const auto boxes = press();
    onProgress = nullptr;

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(shows.count, 1);
    EXPECT_EQ(title, Text("Поиск минимумов на [-1000000; -1]"));
    EXPECT_EQ(barName, Text("Выполнено"));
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

TEST_F(LongRunTest, ALongRunThatFailsAfterManyMinimaKeepsTheirLines)
{
    // State: a run with the start texts done.  Action: [-300000; 0], h = 1,
    // the table by 7 (which misses 0): 47,746 minima, their lines put in
    // away from the window's thread, then f(0) at the last centre.  Expected: the error box after the dialog
    // has gone, no event handled while the error was on its way out, and
    // the list holds every minimum's line, each with its mark.
    runStartTexts();
    setTexts({"-300000", "0", "1", "0,00001", "7"});
    onProgress = [](QProgressDialog*) {};
    EventPasses passes;
    const auto boxes = press();
    onProgress = nullptr;

    EXPECT_EQ(passes.whileUnwinding, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("Floating point division by zero."));
    EXPECT_FALSE(boxes[0].progressOpen);
    const QStringList lines = MemoLines(*form);
    ASSERT_EQ(lines.size(), 47746);
    EXPECT_EQ(form->Chart1->minima().size(), 47746);
    EXPECT_EQ(lines.front(), Text("1-й минимум= -299997,0000000"));
    EXPECT_EQ(lines.back(), Text("47746-й минимум= -6,2831870"));
    expectNextRunNormal();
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

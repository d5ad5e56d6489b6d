// The run's results and the list that shows them: which line names which
// minimum (the lines written out by hand here, not by the program's own
// writer), the caret's minimum with the focus, Ctrl+Enter on a line, and the
// copy of the lines with f, whole or in slices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "ResultList.h"
#include "RunResults.h"

namespace {

// The three minima of the start texts' run, each with a bracket of h = 0.001
// around its centre.
std::vector<FoundMinimum> StartTextsMinima()
{
    return {{0.7L, 0.699L, 0.701L, 0.69970436517469496791L},
            {6.246L, 6.245L, 6.247L, 6.2464850327633417567L},
            {10.877L, 10.876L, 10.878L, 10.876699989006658953L}};
}

void Fill(TRunResults& results, char separator)
{
    results.startRun(0.2L, 12, 0.001L, separator);
    for (const FoundMinimum& found : StartTextsMinima())
        results.add(found);
}

// f in doubles, apart from the program's own: for the sense of a value.
double PlainF(double x)
{
    return std::exp(x) / (x * x * x) - 30 * std::cos(x);
}

}  // namespace

TEST(RunResults, ALineNamesAMinimumOnlyAsTheScanWroteIt)
{
    TRunResults results;
    Fill(results, ',');
    const struct {
        const char16_t* line;
        int minimum;
    } cases[] = {
        {u"1-й минимум= 0,6997044", 1},
        {u"2-й минимум= 6,2464850", 2},
        {u"3-й минимум= 10,8767000", 3},
        {u"1-й минимум= 0,6997045", 0},    // a digit edited
        {u"2-й минимум= 0,6997044", 0},    // another minimum's x
        {u"4-й минимум= 0,6997044", 0},    // no fourth minimum
        {u"0-й минимум= 0,6997044", 0},
        {u"1-й минимум= 0.6997044", 0},    // another separator
        {u"1-й минимум=  0,6997044", 0},   // a blank more
        {u"1-й минимум= 0,6997044 ", 0},
        {u" 1-й минимум= 0,6997044", 0},
        {u"1-й минимум=0,6997044", 0},
        {u"На заданном минимумов нет", 0},
        {u"Поиск остановлен при x = 5,2", 0},
        {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results.minimumOfLine(QString::fromUtf16(c.line)), c.minimum) << QString::fromUtf16(c.line).toStdString();
}

TEST(RunResults, KeepsTheRunsSeparatorAndForgetsTheLastRun)
{
    TRunResults results;
    Fill(results, '.');
    EXPECT_EQ(results.minimumOfLine(u"2-й минимум= 6.2464850"), 2);
    EXPECT_EQ(results.minimumOfLine(u"2-й минимум= 6,2464850"), 0);
    EXPECT_EQ(results.xText(3), QStringLiteral("10.8767000"));

    results.startRun(-1, 1, 0.5L, ',');
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(results.found(1), nullptr);
    EXPECT_EQ(results.minimumOfLine(u"1-й минимум= 0,6997044"), 0);
}

TEST(RunResults, TheFinishedRunIsSharedAsItWasFound)
{
    TRunResults results;
    Fill(results, ',');
    const auto run = results.finish(7.5L, false);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->a, 0.2L);
    EXPECT_EQ(run->b, 12);
    EXPECT_EQ(run->h, 0.001L);
    EXPECT_EQ(run->walkedTo, 7.5L);
    EXPECT_FALSE(run->walkedAll);
    ASSERT_EQ(run->minima.size(), 3u);
    EXPECT_EQ(run->minima[1].xmin, StartTextsMinima()[1].xmin);
    EXPECT_EQ(results.found(2), &run->minima[1]);
    // The next run does not take the shared one from those holding it.
    results.startRun(0, 1, 0.1L, ',');
    EXPECT_EQ(run->minima.size(), 3u);
}

TEST(RunResults, TheCopysValueIsFOrNothingWhereFFaults)
{
    TRunResults results;
    results.startRun(-1, 1, 0.5L, ',');
    results.add({0.5L, 0, 1, 0.69970436517469496791L});
    results.add({0, -0.5L, 0.5L, 0});  // f(0) divides by zero
    const QString value = results.valueText(1);
    ASSERT_FALSE(value.isEmpty());
    EXPECT_NEAR(QString(value).replace(u',', u'.').toDouble(), PlainF(0.69970436517469496791), 1e-5);  // seven digits
    EXPECT_TRUE(results.valueText(2).isEmpty());
    EXPECT_TRUE(results.valueText(3).isEmpty());
}

class ResultListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fill(results, ',');
        edit.setPlainText(QStringLiteral("1-й минимум= 0,6997044\n2-й минимум= 6,2464850\n3-й минимум= 10,8767000"));
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QApplication::processEvents();
    }
    void caretToLine(int line)
    {
        QTextCursor cursor(edit.document()->findBlockByNumber(line));
        edit.setTextCursor(cursor);
        QApplication::processEvents();
    }

    TRunResults results;
    QPlainTextEdit edit;
    TResultList list{&edit, results};
};

TEST_F(ResultListTest, TheCaretsLineNamesItsMinimumWhileTheListHasTheFocus)
{
    QSignalSpy heard(&list, &TResultList::caretMinimumChanged);
    caretToLine(1);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.last().at(0).toInt(), 2);
    EXPECT_EQ(list.caretMinimum(), 2);

    // An edited line names nothing.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(heard.last().at(0).toInt(), 0);
    EXPECT_EQ(list.caretMinimum(), 0);

    caretToLine(2);
    EXPECT_EQ(heard.last().at(0).toInt(), 3);
    edit.clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(heard.last().at(0).toInt(), 0);
    EXPECT_EQ(list.caretMinimum(), 0);
}

TEST_F(ResultListTest, CtrlEnterAsksForTheTraceOfAMinimumsLineOnly)
{
    QSignalSpy asked(&list, &TResultList::traceRequested);
    caretToLine(2);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 3);
    EXPECT_EQ(edit.document()->blockCount(), 3);  // no line break typed

    edit.appendPlainText(QStringLiteral("Поиск остановлен при x = 5,2"));
    caretToLine(3);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(ResultListTest, TheCopyInSlicesIsTheCopyWhole)
{
    edit.appendPlainText(QStringLiteral("Поиск остановлен при x = 5,2"));
    const QString whole = list.minimaText();
    const QStringList lines = whole.split(u'\n');
    ASSERT_EQ(lines.size(), 5);  // four lines, each ended
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2-й минимум= 6,2464850\t")));
    EXPECT_EQ(lines[3], QStringLiteral("Поиск остановлен при x = 5,2"));
    EXPECT_NEAR(lines[1].section(u'\t', 1).replace(u',', u'.').toDouble(), PlainF(6.2464850327633417567), 1e-5);
    for (int slice : {1, 2, 3, 4, 100}) {
        QString sliced;
        for (int line = 0; line < list.lineCount();)
            line = list.appendMinimaLines(line, slice, sliced);
        EXPECT_EQ(sliced, whole) << "slices of " << slice;
    }
}

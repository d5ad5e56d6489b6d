// The list's lines put in away from the window's thread: the list ends with
// the text that appending each batch on the window's thread gives, shows the
// last lines of each batch meanwhile, and takes its document without Qt
// measuring every line on the window's thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "Disposal.h"
#include "LinesAway.h"
#include "ResidentSize.h"

namespace {

// Lines as the run writes them, numbered from `first`.
std::string Lines(int first, int count)
{
    std::string lines;
    for (int k = first; k < first + count; ++k) {
        if (k > first)
            lines += '\n';
        lines += std::to_string(k) + "-й минимум= -" + std::to_string(k) + ",2831853";
    }
    return lines;
}

// A list as the window has it: wrapped to its width, a scroll bar always.
void SetUpList(QPlainTextEdit& list)
{
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list.resize(305, 137);
    list.show();
    QApplication::processEvents();
}

}  // namespace

TEST(LinesAway, TheListEndsAsAppendingEachBatchWouldLeaveIt)
{
    // Action: batches of these sizes, given as a run gives them, then the
    // hand-over.  Expected: meanwhile the list shows the last lines of the
    // latest batch; then every line, as appendPlainText of each batch gives
    // them, the caret at the start, undo as before, and the list an editor
    // again: a key typed into it changes its text.
    const std::vector<std::vector<int>> cases = {
        {1},
        {1, 1, 1, 1, 1},
        {1, 2500, 1, 1, 3000},  // the first line alone
        {3000, 2999, 1},
        {250, 250, 250, 250},
    };
    for (const std::vector<int>& batches : cases) {
        SCOPED_TRACE(::testing::Message() << batches.size() << " batches, the first of " << batches[0]);
        QPlainTextEdit list, appended;
        SetUpList(list);
        SetUpList(appended);
        const bool undo = list.document()->isUndoRedoEnabled();
        {
            TLinesAway away(list);
            int next = 1;
            for (const int count : batches) {
                const std::string lines = Lines(next, count);
                away.add(lines);
                appended.appendPlainText(QString::fromStdString(lines));
                next += count;
                const QStringList shown = list.toPlainText().split(QLatin1Char('\n'));
                EXPECT_LE(shown.size(), TLinesAway::kShownLines);
                EXPECT_EQ(shown.size(), std::min(count, TLinesAway::kShownLines));
                EXPECT_EQ(shown.back().toStdString(), Lines(next - 1, 1));
            }
            while (!away.waitCaughtUp(1000)) {
            }
            away.handOver();
        }
        EXPECT_EQ(list.toPlainText(), appended.toPlainText());
        EXPECT_EQ(list.document()->blockCount(), appended.document()->blockCount());
        EXPECT_EQ(list.textCursor().position(), 0);
        EXPECT_EQ(list.document()->isUndoRedoEnabled(), undo);
        // Drawn, scrolled to its end and to its start: every line laid out
        // here, with the fonts of this thread.
        list.repaint();
        EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        list.verticalScrollBar()->setValue(0);
        list.repaint();
        list.setFocus();
        QSignalSpy changed(&list, &QPlainTextEdit::textChanged);
        QTest::keyClick(&list, Qt::Key_End);
        QTest::keyClick(&list, Qt::Key_X);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(list.document()->firstBlock().text(), QString::fromStdString(Lines(1, 1)) + QLatin1Char('x'));
    }
}

TEST(LinesAway, AListOfManyLinesIsTakenWithoutMeasuringEachLine)
{
    // Action: 200,000 lines in batches of 4000, handed over, drawn at the
    // end and at the start.  Expected: the lines' own size and nothing
    // like a layout for each line (some 300 bytes a line, 60 MB here);
    // each step a few milliseconds of the window's thread rather than a
    // pass over every line.
    QPlainTextEdit list;
    SetUpList(list);
    WaitForDisposals();
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    {
        TLinesAway away(list);
        for (int first = 1; first <= 200000; first += 4000)
            away.add(Lines(first, 4000));
        while (!away.waitCaughtUp(1000)) {
        }
        away.handOver();
    }
    ASSERT_EQ(list.document()->blockCount(), 200000);
    list.repaint();
    list.verticalScrollBar()->setValue(0);
    list.repaint();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    list.repaint();
    const long grown = ResidentKilobytes() - before;
    // The text and Qt's tables for it: about 200 bytes a line.
    EXPECT_LT(grown, 60 * 1024) << grown << " kB for 200,000 lines";
    std::printf("200,000 lines: %ld kB\n", grown);
}

TEST(LinesAway, WithoutTheHandOverTheListKeepsWhatItShows)
{
    // Action: a batch, then the lines given up (a run that could not hand
    // them over).  Expected: the list shows the batch's last lines, the
    // document of all of them goes to be freed, nothing else changes.
    QPlainTextEdit list;
    SetUpList(list);
    {
        TLinesAway away(list);
        away.add(Lines(1, 150));
    }
    WaitForDisposals();
    const QStringList shown = list.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), TLinesAway::kShownLines);
    EXPECT_EQ(shown.front().toStdString(), Lines(51, 1));
    EXPECT_EQ(shown.back().toStdString(), Lines(150, 1));
}

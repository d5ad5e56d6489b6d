// Runs long enough to show the progress dialog, driven through the real
// window and the real dialog: shown once and modal, cancelled in every way a
// user can, with the window behind it taking no input; closed during a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include <xcb/xcb.h>

#include "BitBtn.h"
#include "BlockedClose.h"
#include "Button.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "LongRunFixture.h"
#include "Progress.h"
#include "RunProgress.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "Unit1.h"

namespace {

TEST_F(LongRunTest, AShortRunShowsNoDialog)
{
    // Action: press with the start texts, and with a table of 118,001
    // points.  Expected: no progress dialog shows, unless a busy machine
    // makes the press last longer than a short run may (the dialog then
    // opens late); the runs complete.
    ProgressShows shows;
    onProgress = [](QProgressDialog*) {};
    QElapsedTimer presses;
    presses.start();
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(MemoLines(*form).size(), 3);
    setTexts({nullptr, nullptr, nullptr, nullptr, "0,0001"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 118001);
    if (presses.elapsed() < kProgressAfterSeconds * 1000) {
        EXPECT_EQ(shows.count, 0);
    }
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
        EXPECT_EQ(first.title, Text("Поиск минимумов на [0,2; 12]"));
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
    // Alt+C, click into Edit1 and type; then Cancel.  Expected: nothing
    // reaches the window: no second run, no close, Edit1 unchanged; the one
    // message; the next run normal. (A request to close the window itself
    // stops the run: ClosingTheWindowDuringARun.)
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
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(dialog->isVisible());
        Cancel(dialog, CancelBy::Button);
    };
    ProgressShows shows;
    const auto boxes = press();
    onProgress = nullptr;

    ASSERT_TRUE(tried);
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

enum class CloseBy { Program, WindowSystem, WindowManager };

// The request a window manager sends when its close button or Alt+F4 acts
// on the window: WM_DELETE_WINDOW, which Qt drops while a modal dialog
// blocks the window. Only on X11.
void SendWindowManagerClose(QWidget* window)
{
    xcb_connection_t* connection =
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = X11Atom("WM_PROTOCOLS");
    event.data.data32[0] = X11Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

class CloseDuringARunTest : public LongRunTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(CloseDuringARunTest, StopsTheRunAndClosesTheWindow)
{
    // State: a run of [-1000000; -1], h = 1, eps = 0 (159,155 minima, some
    // seconds) showing its dialog and some lines.  Action: a request to
    // close the window: from the program, from the window system, or the
    // window manager's (its close button, Alt+F4).  Expected: the run stops
    // at once (far fewer lines than minima), no message, the window closed,
    // as the close button closes it after a run.
    const CloseBy way = GetParam();
    if (way == CloseBy::WindowManager && QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the window manager's request exists on X11 only (window_close_during_a_run_x11)";
    runStartTexts();
    setTexts({"-1000000", "-1", "1", "0", "10"});
    bool asked = false;
    int linesAsked = 0;
    QElapsedTimer sinceAsked;
    onProgress = [&](QProgressDialog*) {
        if (asked || form->Memo1->document()->blockCount() < 2)
            return;
        asked = true;
        linesAsked = form->Memo1->document()->blockCount();
        sinceAsked.start();
        switch (way) {
        case CloseBy::Program:
            form->close();
            break;
        case CloseBy::WindowSystem:
            form->windowHandle()->close();
            break;
        case CloseBy::WindowManager:
            SendWindowManagerClose(form.get());
            break;
        }
    };
    ProgressShows shows;
    const auto boxes = press();
    onProgress = nullptr;
    const qint64 stopMilliseconds = sinceAsked.elapsed();

    ASSERT_TRUE(asked);
    EXPECT_EQ(shows.count, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(form->isVisible());
    // The lines up to the request, and what came until the next report.
    EXPECT_GE(MemoLines(*form).size(), linesAsked);
    EXPECT_LT(MemoLines(*form).size(), 159155);
    std::printf("closed %lld ms after the request, %lld of 159155 lines\n", static_cast<long long>(stopMilliseconds),
                static_cast<long long>(MemoLines(*form).size()));
}

INSTANTIATE_TEST_SUITE_P(LongRunTest, CloseDuringARunTest,
                         ::testing::Values(CloseBy::Program, CloseBy::WindowSystem, CloseBy::WindowManager),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             switch (info.param) {
                             case CloseBy::Program:
                                 return std::string("ByTheProgram");
                             case CloseBy::WindowSystem:
                                 return std::string("ByTheWindowSystem");
                             case CloseBy::WindowManager:
                                 break;
                             }
                             return std::string("ByTheWindowManager");
                         });

}  // namespace

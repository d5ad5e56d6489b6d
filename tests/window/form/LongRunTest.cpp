// Runs long enough to show the progress dialog, driven through the real
// window and the real dialog: shown once and modal, cancelled in every way a
// user can, failing, with the window behind it taking no input; the
// dialog's place and its Russian texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextBlock>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include "Application.h"
#include "BitBtn.h"
#include "BlockedClose.h"
#include "Button.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Disposal.h"
#include "Edit.h"
#include "Errors.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "LinesAway.h"
#include "LiteralScan.h"
#include "Progress.h"
#include "RunProgress.h"
#include "ResidentSize.h"
#include "ScopedEnvironment.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "StrToFloat.h"
#include "Unit1.h"

namespace {

// ---- Long runs: the progress dialog ---------------------------------------------

const char* const kCancelled = "Поиск минимумов остановлен.";
const char* const kScanStopped = "Поиск остановлен при x = ";
const char* const kTableStopped = "Построение графика остановлено при x = ";

// Whether line is the list's last line after a cancel: the words, then an x
// written with the decimal separator, not before `from` and within the
// interval the run had; for the table, followed by ", поиск не начат".
bool IsStoppedLine(const QString& line, const char* words, double from)
{
    if (!line.startsWith(QString::fromUtf8(words)))
        return false;
    QString number = line.mid(QString::fromUtf8(words).size());
    const QString notBegun = QString::fromUtf8(", поиск не начат");
    if (QString::fromUtf8(words) == QString::fromUtf8(kTableStopped)) {
        if (!number.endsWith(notBegun))
            return false;
        number.chop(notBegun.size());
    }
    if (!number.contains(QLatin1Char(DecimalSeparator())) || number.contains(QLatin1Char(' ')))
        return false;
    bool converted = false;
    const double x = number.replace(QLatin1Char(DecimalSeparator()), QLatin1Char('.')).toDouble(&converted);
    return converted && x >= from - 1e-6 && x <= 12;
}
const char* const kTableLabel = "Построение графика функции…";
const char* const kScanLabel = "Поиск минимумов…";

// Counts the progress dialogs that show, however briefly.
class ProgressShows : public QObject {
public:
    ProgressShows() { QApplication::instance()->installEventFilter(this); }
    ~ProgressShows() override { QApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr)
            ++count;
        return false;
    }
};

// Counts the passes through the application's event queue: each pass
// delivers the event that the pass before posted. Also those made while an
// exception is on its way out: an exception thrown from any event handled
// then would end the program.
class EventPasses : public QObject {
public:
    EventPasses() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    int count = 0;
    int whileUnwinding = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++count;
        if (std::uncaught_exceptions() > 0)
            ++whileUnwinding;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

// The dialog as the watchdog first finds it.
struct ProgressSight {
    QString title, label, cancelText;
    int minimum = -1, maximum = -1, value = -1;
    Qt::WindowModality modality = Qt::NonModal;
};

ProgressSight Sight(QProgressDialog* dialog)
{
    const auto* cancel = dialog->findChild<QPushButton*>();
    // The label's first line names the walk; the second tells the time left.
    return {dialog->windowTitle(), dialog->labelText().section(QLatin1Char('\n'), 0, 0),
            cancel != nullptr ? cancel->text() : QString(),
            dialog->minimum(),     dialog->maximum(),   dialog->value(),
            dialog->windowModality()};
}

// A mouse click or key through the window system, which keeps them from a
// window that a modal dialog blocks (QTest's widget events go round that).
void ClickInWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

void KeyInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

enum class CancelBy { Button, Escape, EscapeBesideTheShortcut, ClosingTheDialog };

void Cancel(QProgressDialog* dialog, CancelBy way)
{
    switch (way) {
    case CancelBy::Button:
        ClickInWindow(dialog->findChild<QPushButton*>());
        break;
    case CancelBy::Escape:
        KeyInWindow(dialog, Qt::Key_Escape);
        break;
    case CancelBy::EscapeBesideTheShortcut:
        // Straight to the dialog's key handler, as when the dialog is not
        // yet the active window and its Escape shortcut does not act.
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CancelBy::ClosingTheDialog:
        dialog->windowHandle()->close();
        break;
    }
}

// The first n lines that the scan writes for these texts, without running it
// to its end.
QStringList FirstLines(const std::vector<const char*>& texts, qsizetype n)
{
    QStringList lines;
    if (n == 0)
        return lines;
    long double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = StrToFloat(texts[i], DecimalSeparator());
    try {
        FindMinima(
            v[0], v[1], v[2], v[3], [&](const std::string& line) { lines << QString::fromStdString(line); },
            [&](double) {
                if (lines.size() >= n)
                    throw EAbort();
            });
    } catch (const EAbort&) {
    }
    return lines.mid(0, n);
}

class LongRunTest : public Form1Test {
protected:
    void TearDown() override
    {
        onProgress = nullptr;
        Form1Test::TearDown();
    }

    // The scan walks every centre, so that these runs last: passing quiet
    // stretches, most of them end in milliseconds.
    const LiteralScanScope literal_;

    // A run with the start texts: what the chart and the list hold before
    // each long run, and after the press that follows it.
    void runStartTexts()
    {
        setTexts(kStart);
        ASSERT_TRUE(press().empty());
        pointsBefore = SeriesPoints(*form);
        linesBefore = MemoLines(*form);
        ASSERT_EQ(pointsBefore.size(), 119u);
        ASSERT_EQ(linesBefore.size(), 3);
    }

    // After a long run: a press with the start texts gives what a fresh
    // start gives, without a dialog.
    void expectNextRunNormal()
    {
        onProgress = nullptr;
        setTexts(kStart);
        ProgressShows shows;
        EXPECT_TRUE(press().empty());
        EXPECT_EQ(shows.count, 0);
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(MemoLines(*form), linesBefore);
    }

    const std::vector<const char*> kStart = {"0,2", "12", "0,001", "0,00001", "0,1"};
    std::vector<Point> pointsBefore;
    QStringList linesBefore;
};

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

// ---- Many minima: the window stays quick -------------------------------------------

// The bytes the program has taken from the heap and not given back: the
// arena's and the large blocks' mapped on their own (the text of a long
// list, the marks), which the arena's count leaves out.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class ManyMinimaTest : public LongRunTest {
protected:
    // A right click on the chart: its menu, open.
    QMenu* openChartMenu()
    {
        const QPoint at = form->Chart1->axisRect()->center();
        QTest::mousePress(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(form->Chart1, Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void checkManyMinima(const char* from, int minima);
};

// How quick each step is, the window benchmark measures (BM_ManyMinima*);
// here, that each works with so many minima and that memory stays bounded.
void ManyMinimaTest::checkManyMinima(const char* from, int minima)
{
    // eps = 0: each minimum narrowed until its search repeats itself, so
    // that the run lasts seconds on any machine and shows the dialog.
    const std::vector<const char*> texts = {from, "-1", "1", "0", "10"};
    runStartTexts();
    setTexts(texts);
    // The window's own heap beside the start texts' run: what the marks and
    // the lines add is what grows.
    const std::size_t heapBefore = HeapInUse();

    // The run: the dialog shows, and the window goes on handling its events
    // under it (an event posted when it first shows is handled while it is
    // still open).
    ProgressShows shows;
    std::unique_ptr<EventPasses> passes;
    int passesWhileOpen = 0;
    // Meanwhile the list shows the last lines handed over, ending with the
    // line of the last minimum marked.
    int shownTails = 0;
    onProgress = [&](QProgressDialog*) {
        if (!passes)
            passes = std::make_unique<EventPasses>();
        passesWhileOpen = passes->count;
        // (While the table is drawn, the list still holds the last run's
        // lines and no mark.)
        const QStringList shown = MemoLines(*form);
        if (shown.isEmpty() || form->Chart1->minima().empty())
            return;
        ++shownTails;
        EXPECT_LE(shown.size(), TLinesAway::kShownLines);
        const QString lastMarked = QString::number(form->Chart1->minima().size()) + Text("-й минимум");
        EXPECT_TRUE(shown.back().startsWith(lastMarked))
            << shown.back().toStdString() << " after " << lastMarked.toStdString();
    };
    QElapsedTimer run;
    run.start();
    ASSERT_TRUE(press().empty());
    const qint64 runMilliseconds = run.elapsed();
    onProgress = nullptr;
    ASSERT_EQ(MemoLines(*form).size(), minima);
    ASSERT_EQ(form->Chart1->minima().size(), minima);
    EXPECT_EQ(shows.count, 1);
    EXPECT_GE(passesWhileOpen, 1);
    EXPECT_GE(shownTails, 1);
    const double heapPerMinimum = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / minima;
    EXPECT_LE(heapPerMinimum, 1024);

    // The menu, with «Копировать минимумы» enabled.
    form->Chart1->replot();
    QMenu* menu = openChartMenu();
    ASSERT_NE(menu, nullptr);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == Text("Копировать минимумы"))
            copy = action;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());

    // The copy: every line, each with its f(xmin). On a busy machine it may
    // take long enough to show its own progress dialog, left to run.
    onProgress = [](QProgressDialog*) {};
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
    onProgress = nullptr;
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), minima);
    EXPECT_EQ(copied.back().section(QLatin1Char('\t'), 0, 0), MemoLines(*form).back());
    EXPECT_EQ(copied.back().section(QLatin1Char('\t'), 1), form->Chart1->minima().back().yText());

    // The chart from the keyboard, where marks lie closer than a pixel: the
    // menu and Enter act on the highlighted mark, not on a neighbour that
    // happens to lie under the same pixel.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Chart1->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(form->Chart1->hasFocus());
    QTest::qWait(0);
    for (const int number : {1, minima / 2 + 7, minima}) {
        SCOPED_TRACE(number);
        form->Chart1->highlightMinimum(number);
        QTest::keyClick(form->windowHandle(), Qt::Key_Menu);
        QMenu* chartMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(chartMenu, form->Chart1->contextMenu());
        ASSERT_NE(chartMenu->activeAction(), nullptr);
        EXPECT_EQ(chartMenu->activeAction()->text(), Text("Ход поиска минимума %1…").arg(number));
        QTest::keyClick(chartMenu, Qt::Key_Escape);
        ASSERT_TRUE(form->Chart1->hasFocus());
        ASSERT_EQ(form->Chart1->highlightedMinimum(), number);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        EXPECT_NE(form->SearchTraces->window(number), nullptr);
        EXPECT_EQ(form->SearchTraces->openCount(), 1);
        if (TSearchTraceWindow* trace = form->SearchTraces->window(number))
            trace->close();
        QTest::qWait(0);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Chart1->setFocus(Qt::ShortcutFocusReason);
    }

    // Caret moves in the list, each highlighting its line's mark.
    QPlainTextEdit* memo = form->Memo1;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTextCursor middle(memo->document()->findBlockByNumber(minima / 2));
    memo->setTextCursor(middle);
    QTest::qWait(0);
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(memo, Qt::Key_Down);
        EXPECT_EQ(form->Chart1->highlightedMinimum(), minima / 2 + 1 + i);
    }

    // The next press with the start texts: what a fresh start gives.
    form->Edit1->setFocus();
    expectNextRunNormal();

    // A run of the same minima cancelled halfway: it stops there.
    setTexts(texts);
    bool cancelled = false;
    int minimaAtCancel = 0;
    onProgress = [&](QProgressDialog* dialog) {
        if (cancelled || form->Chart1->minima().size() < minima / 2)
            return;
        cancelled = true;
        minimaAtCancel = static_cast<int>(form->Chart1->minima().size());
        Cancel(dialog, CancelBy::Button);
    };
    const auto boxes = press();
    onProgress = nullptr;
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(kCancelled));
    // The lines of the minima found before the cancel, and the line that
    // says where the search stopped.
    EXPECT_EQ(form->Chart1->minima().size(), minimaAtCancel);
    EXPECT_EQ(MemoLines(*form).size(), minimaAtCancel + 1);
    EXPECT_LT(minimaAtCancel, minima);

    // Closing the window lets go of it all.
    form.reset();

    std::printf("%d minima: run %lld ms, %.0f heap bytes a minimum\n", minima, static_cast<long long>(runMilliseconds),
                heapPerMinimum);
}

TEST_F(ManyMinimaTest, FortySevenThousandMinima)
{
    // State: a run with the start texts done.  Action: [-300000; -1], h = 1,
    // eps = 0 (47,746 minima), then the chart's menu, a copy of the minima,
    // caret moves in the list, the next press with the start texts, the same
    // run cancelled halfway, and closing the window.  Expected: the dialog,
    // with the window handling its events under it; at most 1 KB of heap a
    // minimum; the menu's copy enabled and copying every line; each caret
    // move highlighting its mark; the next press as at the start; the
    // cancelled run keeping the lines found before the cancel.
    checkManyMinima("-300000", 47746);
}

TEST_F(ManyMinimaTest, HundredAndFiftyNineThousandMinima)
{
    // The same for [-1000000; -1] (159,155 minima).
    checkManyMinima("-1000000", 159155);
}


TEST_F(ManyMinimaTest, TheNextPressGivesTheMemoryBack)
{
    // State: a run with the start texts done.  Action: [-1000000; -1],
    // h = 1 (159,155 minima), then a press with the start texts.  Expected:
    // the run takes tens of MB; after the next press (and the freeing it
    // starts away from the window's thread) the process is back within 1.5
    // times its size before the run. The check of a run's minima runs on a
    // thread of its own for a while: the size is read until it has come
    // down, for up to a minute.
    runStartTexts();
    WaitForDisposals();
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    setTexts({"-1000000", "-1", "1", "0,00001", "10"});
    onProgress = [](QProgressDialog*) {};
    ASSERT_TRUE(press().empty());
    onProgress = nullptr;
    ASSERT_EQ(MemoLines(*form).size(), 159155);
    const long held = ResidentKilobytes();
    EXPECT_GT(held - before, 30 * 1024);

    // The next press: the list as at the start (on a busy machine, with
    // the check of the run still at work, it may take long enough to show
    // its dialog).
    setTexts(kStart);
    onProgress = [](QProgressDialog*) {};
    EXPECT_TRUE(press().empty());
    onProgress = nullptr;
    EXPECT_EQ(MemoLines(*form), linesBefore);
    QElapsedTimer waited;
    waited.start();
    long after = ResidentKilobytes();
    while (after > before * 3 / 2 && waited.elapsed() < 60000) {
        WaitForDisposals();
        QTest::qWait(200);
        after = ResidentKilobytes();
    }
    EXPECT_LE(after, before * 3 / 2);
    std::printf("resident: %ld kB before, %ld kB with 159,155 minima, %ld kB after the next press (%lld ms)\n",
                before, held, after, static_cast<long long>(waited.elapsed()));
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

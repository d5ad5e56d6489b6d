#pragma once
// The long runs under test: the window with the literal scan, so that runs
// last; what shows of the progress dialog, and the ways to cancel it.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "LiteralScan.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "StrToFloat.h"
#include "Unit1.h"

// ---- Long runs: the progress dialog ---------------------------------------------

inline const char* const kCancelled = "Поиск минимумов остановлен.";
inline const char* const kScanStopped = "Поиск остановлен при x = ";
inline const char* const kTableStopped = "Построение графика остановлено при x = ";

// Whether line is the list's last line after a cancel: the words, then an x
// written with the decimal separator, not before `from` and within the
// interval the run had; for the table, followed by ", поиск не начат".
inline bool IsStoppedLine(const QString& line, const char* words, double from)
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
inline const char* const kTableLabel = "Построение графика функции…";
inline const char* const kScanLabel = "Поиск минимумов…";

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

inline ProgressSight Sight(QProgressDialog* dialog)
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
inline void ClickInWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

inline void KeyInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

enum class CancelBy { Button, Escape, EscapeBesideTheShortcut, ClosingTheDialog };

inline void Cancel(QProgressDialog* dialog, CancelBy way)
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
inline QStringList FirstLines(const std::vector<const char*>& texts, qsizetype n)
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

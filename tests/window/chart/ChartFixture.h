#pragma once
// The chart under test: a fresh window, shown and active, its fields set and
// Button1 pressed by the mouse; the minima the core finds, the marks' pixels
// and the colours drawn.
#include <gtest/gtest.h>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>

#include "Button.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "FindMinima.h"
#include "Objective.h"
#include "ReportNumber.h"
#include "StrToFloat.h"
#include "ModalWatchdog.h"
#include "Unit1.h"

// Whether Qt's own texts in Russian were loaded, once the application
// existed, before the first test (ChartTest.cpp).
inline bool translationsLoaded = false;

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

inline QString Report(long double value) { return QString::fromStdString(FormatReportNumber(value, DecimalSeparator())); }

// The minima that the scan reports for these texts: xmin and f(xmin) as the
// core computes them.
struct Minimum {
    long double x, fx;
};

inline std::vector<Minimum> ScanMinima(const char* a, const char* b, const char* h, const char* eps)
{
    std::vector<Minimum> minima;
    const char separator = DecimalSeparator();
    try {
        FindMinima(
            StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator), StrToFloat(eps, separator),
            [](const std::string&) {}, {}, [&](const FoundMinimum& found) { minima.push_back({found.xmin, f(found.xmin)}); });
    } catch (const Exception&) {
    }
    return minima;
}

inline QStringList MemoLines(const TForm1& form)
{
    const QString text = form.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The marks stand for exactly the minima's lines that the list holds: the
// same numbers, in order, with the same x texts.
inline void ExpectMarksOfTheList(const TForm1& form)
{
    const QRegularExpression minimumLine(Text("^(\\d+)-й минимум= (\\S+)$"));
    QStringList fromLines, fromMarks;
    for (const QString& line : MemoLines(form))
        if (const auto match = minimumLine.match(line); match.hasMatch())
            fromLines << match.captured(1) + QLatin1Char(' ') + match.captured(2);
    for (const TMinimumMark& mark : form.Chart1->minima())
        fromMarks << QString::number(mark.number) + QLatin1Char(' ') + mark.xText();
    EXPECT_EQ(fromMarks, fromLines);
}

// A mouse move through the window system, as the user's mouse makes it.
inline void MoveMouse(QWidget* widget, const QPoint& pos) { QTest::mouseMove(widget, pos); }

// The fault flags (invalid, division by zero, overflow) of the x87 status
// word, where the core's computations leave them.
inline unsigned X87FaultFlags()
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status & (kFpuInvalid | kFpuZeroDivide | kFpuOverflow);
}

inline QPoint MarkPixel(const TChart& chart, int index)
{
    const TMinimumMark& mark = chart.minima()[index];
    return QPointF(chart.xAxis->coordToPixel(mark.x), chart.yAxis->coordToPixel(mark.y)).toPoint();
}

// The colour the chart draws at a pixel of its own, rendered as on the
// screen.
inline QColor DrawnColour(TChart& chart, const QPoint& at)
{
    chart.replot();
    const QImage picture = chart.toPixmap().toImage();
    return picture.pixelColor(at * chart.devicePixelRatio());
}

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        chart = form->Chart1;
    }

    void TearDown() override
    {
        onProgress = nullptr;
        onFileDialog = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
    }

    void setTexts(const std::vector<const char*>& texts)
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        for (size_t i = 0; i < texts.size() && i < 5; ++i)
            if (texts[i] != nullptr)
                edits[i]->setText(Text(texts[i]));
    }

    // A press of Button1 by the mouse; the boxes it shows. The chart is
    // drawn afterwards, as the window does once the handler has returned.
    std::vector<Box> press()
    {
        auto boxes = BoxesDuring([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        chart->replot();
        return boxes;
    }

    // A right click without a drag on the chart: its menu, open.
    QMenu* openMenu(const QPoint& at)
    {
        QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Clicks the menu's entry with this text.
    void choose(QMenu* menu, const char* text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == Text(text)) {
                ASSERT_TRUE(action->isEnabled()) << text;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no menu entry " << text;
    }

    std::unique_ptr<TForm1> form;
    TChart* chart = nullptr;
};

#pragma once
// The search trace under test: runs of the window, the traces they open,
// and the minima the scan itself gives.

#include "Form1Fixture.h"

#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QContextMenuEvent>

#include "Chart.h"
#include "DecimalSeparator.h"
#include "ExtendedTesting.h"
#include "FindMinima.h"
#include "PassTableModel.h"
#include "PdfPages.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "ShortestDecimal.h"
#include "StrToFloat.h"

// The minima that the scan itself gives for these texts.
inline std::vector<FoundMinimum> ScanMinima(const char* a, const char* b, const char* h, const char* eps)
{
    std::vector<FoundMinimum> found;
    const char separator = DecimalSeparator();
    FindMinima(StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator),
               StrToFloat(eps, separator), [](const std::string&) {}, {},
               [&](const FoundMinimum& minimum) { found.push_back(minimum); });
    return found;
}

class SearchTraceTest : public Form1Test {
protected:
    // A press with the texts; no box.
    void run(const std::vector<const char*>& texts)
    {
        setTexts(texts);
        ASSERT_TRUE(press().empty());
        form->Chart1->replot();
    }

    TSearchTraceWindow* shown(int number) const
    {
        TSearchTraceWindow* window = form->SearchTraces->window(number);
        return window != nullptr && window->isVisible() ? window : nullptr;
    }

    QPoint markPixel(int number) const
    {
        for (const TMinimumMark& mark : form->Chart1->minima())
            if (mark.number == number)
                return QPoint(qRound(form->Chart1->xAxis->coordToPixel(mark.x)),
                              qRound(form->Chart1->yAxis->coordToPixel(mark.y)));
        return {};
    }

    // A point on the list's line `line` (from 0), in its viewport.
    QPoint onLine(int line) const
    {
        QTextCursor at(form->Memo1->document()->findBlockByNumber(line));
        at.movePosition(QTextCursor::EndOfBlock);
        return form->Memo1->cursorRect(at).center();
    }

    // The list's context menu as the window system asks for it: by a right
    // click on a line, or by the menu key at the caret.
    QMenu* listMenu(const QPoint& at, bool byKey = false)
    {
        QWidget* target = byKey ? static_cast<QWidget*>(form->Memo1) : form->Memo1->viewport();
        QContextMenuEvent event(byKey ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                                target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Closes a trace by Escape, as the user does.
    void closeByEscape(TSearchTraceWindow* window)
    {
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    }

    // Saves through the button's file dialog, typing the name.
    void saveThrough(TSearchTraceWindow* window, const char* buttonName, const QString& fileName, QString* proposed)
    {
        bool seen = false;
        onFileDialog = [&](QFileDialog* dialog) {
            seen = true;
            const auto [name, types, save] = PartsOf(dialog);
            if (!name)
                return;
            *proposed = name->text();
            dialog->setDirectory(QFileInfo(fileName).absolutePath());
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QFileInfo(fileName).fileName());
            QTest::mouseClick(save, Qt::LeftButton);
        };
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 20000));
    }
};

// Minimum 2 of the start texts: its bracket, 12 passes, the scan's xmin.
inline void ExpectStartMinimum2(const TSearchTraceWindow& window)
{
    const std::vector<FoundMinimum> scanned = ScanMinima("0,2", "12", "0,001", "0,00001");
    ASSERT_EQ(scanned.size(), 3u);
    EXPECT_EQ(window.windowTitle(), Text("Ход поиска: минимум 2"));
    const GoldenSectionTrace& trace = window.trace();
    EXPECT_TRUE(SameExtended(trace.xLeft, scanned[1].xLeft));
    EXPECT_TRUE(SameExtended(trace.xRight, scanned[1].xRight));
    EXPECT_EQ(trace.Passes(), 12u);
    EXPECT_TRUE(SameExtended(trace.xmin, scanned[1].xmin));
    // The table: the start, 12 passes, the result.
    const TPassTableModel& model = *window.model();
    ASSERT_EQ(model.rowCount(), 14);
    EXPECT_EQ(model.rowTexts(0).value(0), QStringLiteral("0"));
    EXPECT_EQ(model.rowTexts(12).value(0), QStringLiteral("12"));
    EXPECT_EQ(model.rowTexts(12).value(TPassTableModel::WidthAtLeastEps), Text("нет"));
    EXPECT_EQ(model.rowTexts(11).value(TPassTableModel::WidthAtLeastEps), Text("да"));
    EXPECT_EQ(model.rowTexts(13),
              (QStringList{QStringLiteral("xmin"), QString::fromStdString(ShortestDecimal(scanned[1].xmin, ','))}));
    // Numbers read back to the same 80-bit values, with the comma: x − h
    // is the running sum of the centres less 0,001, not 6,245.
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Lo), Text("6,2450000000000001174"));
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Lo), QString::fromStdString(ShortestDecimal(scanned[1].xLeft, ',')));
    EXPECT_EQ(model.rowTexts(0).value(TPassTableModel::Hi), QString::fromStdString(ShortestDecimal(scanned[1].xRight, ',')));
}

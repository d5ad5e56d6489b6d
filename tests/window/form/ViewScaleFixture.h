#pragma once
// The window tests' fixture of the scaled view: a fresh window, the scale's
// keys pressed on a control, the chart's menu entries, the check's end.

#include <cmath>
#include <map>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include "BitBtn.h"
#include "Chart.h"
#include "Form1Fixture.h"
#include "TruthOverlay.h"

struct Look {
    QRect place;
    int pixels;
};

class ViewScaleTest : public Form1Test {
protected:
    QList<QWidget*> controls() const
    {
        return {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5, form->Label6,
                form->Edit1,  form->Edit2,  form->Edit3,  form->Edit4,  form->Edit5,  form->Chart1,
                form->Button1, form->Memo1, form->BitBtn1};
    }
    std::map<QWidget*, Look> looks() const
    {
        std::map<QWidget*, Look> all;
        for (QWidget* control : controls())
            all[control] = {control->geometry(), control->font().pixelSize()};
        return all;
    }
    void key(QWidget* to, Qt::Key key)
    {
        QTest::keyClick(to, key, Qt::ControlModifier);
        QTest::qWait(0);
    }
    bool waitForScale(double scale)
    {
        return QTest::qWaitFor([&] { return std::fabs(form->viewScale() - scale) < 1e-9; }, 20000);
    }
    QAction* menuEntry(const char* text) const
    {
        for (QAction* action : form->Chart1->contextMenu()->actions())
            if (action->text() == Text(text))
                return action;
        return nullptr;
    }
    bool waitForCheck()
    {
        return QTest::qWaitFor([&] { return !form->Truth->running(); }, 60000);
    }
    // The tooltip shown after the mouse rests at pos on the chart.
    QString toolTipAt(QPoint pos)
    {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000))
            return {};
        // From elsewhere, so that resting at the same place asks again.
        QTest::mouseMove(form->Chart1, QPoint(1, 1));
        QTest::mouseMove(form->Chart1, pos + QPoint(2, 1));
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000))
            return {};
        return QToolTip::text();
    }
};

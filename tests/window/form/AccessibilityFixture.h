#pragma once
// The window as assistive technology reads it: accessible interfaces, the
// chart's description, the accessibility events a run sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "ChartAccessible.h"
#include "Chart.h"
#include "DecimalSeparator.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "Objective.h"
#include "ReportNumber.h"
#include "StrToFloat.h"
#include "Unit1.h"

inline QAccessibleInterface* Interface(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

inline QString Description(QObject* object)
{
    return Interface(object)->text(QAccessible::Description);
}

inline QString Report(long double value) { return QString::fromStdString(FormatReportNumber(value, DecimalSeparator())); }

// The minima's part of the chart's description, built from what the core
// reports for these texts.
inline QString ExpectedMinima(const char* a, const char* b, const char* h, const char* eps)
{
    QStringList marks;
    const char separator = DecimalSeparator();
    int number = 0;
    FindMinima(
        StrToFloat(a, separator), StrToFloat(b, separator), StrToFloat(h, separator), StrToFloat(eps, separator),
        [](const std::string&) {}, {},
        [&](const FoundMinimum& found) {
            marks << Text("%1) x = %2, f = %3").arg(++number).arg(Report(found.xmin), Report(f(found.xmin)));
        });
    return marks.join(Text("; "));
}

// The accessibility events sent while the handler is installed, with the
// chart's description as it stood when each was sent.
struct SeenEvent {
    QObject* object;
    QAccessible::Event type;
    QString description;
    QString name;
    int child;  // -1: the object itself
};

inline std::vector<SeenEvent>* seenEvents = nullptr;

inline void RecordEvent(QAccessibleEvent* event)
{
    if (seenEvents == nullptr)
        return;
    QString description, name;
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        description = iface->text(QAccessible::Description);
        name = iface->text(QAccessible::Name);
    }
    seenEvents->push_back({event->object(), event->type(), description, name, event->child()});
}

class AccessibilityTest : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        chart = form->Chart1;
        // The events come to this test in place of the platform's bridge.
        previousHandler = QAccessible::installUpdateHandler(RecordEvent);
        previousRoot = QAccessible::installRootObjectHandler([](QObject*) {});
        seenEvents = &events;
    }

    void TearDown() override
    {
        seenEvents = nullptr;
        QAccessible::installRootObjectHandler(previousRoot);
        QAccessible::installUpdateHandler(previousHandler);
        Form1Test::TearDown();
    }

    // The events of this type sent for the chart.
    std::vector<SeenEvent> chartEvents(QAccessible::Event type) const
    {
        std::vector<SeenEvent> found;
        for (const SeenEvent& event : events)
            if (event.object == chart && event.type == type)
                found.push_back(event);
        return found;
    }

    // A key as the window system delivers it to the focused control.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    QMenu* openPopup() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    TChart* chart = nullptr;
    std::vector<SeenEvent> events;
    QAccessible::UpdateHandler previousHandler = nullptr;
    QAccessible::RootObjectHandler previousRoot = nullptr;
};

// The events go out only while the platform's accessibility is active: on
// X11 once Qt's bridge has reached the desktop's accessibility bus, which
// window_accessibility_events provides; the offscreen platform has none.
class AccessibilityEventsTest : public AccessibilityTest {
protected:
    void SetUp() override
    {
        AccessibilityTest::SetUp();
        // Qt's bridge reaches the bus a moment after the application starts.
        const bool active = QGuiApplication::platformName() != QLatin1String("offscreen")
                            && QTest::qWaitFor([] { return QAccessible::isActive(); }, 60'000);
        if (!active)
            GTEST_SKIP() << "no active accessibility on the platform "
                         << QGuiApplication::platformName().toStdString()
                         << "; window_accessibility_events runs these on X11 with the accessibility bus";
    }
};

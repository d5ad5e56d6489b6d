#include "AccessibleCalm.h"

#include <map>
#include <utility>

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>

namespace {

// The calm in force (one at a time: runs do not nest) and the handler that
// was there before it, which takes every event let through.
struct Calm {
    QList<QObject*> quietTexts;
    QAccessible::UpdateHandler previous = nullptr;
    // When each object's name or value was last told.
    std::map<std::pair<QObject*, QAccessible::Event>, QElapsedTimer> told;
};

Calm* calm = nullptr;

bool IsTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::ValueChanged:
    case QAccessible::VisibleDataChanged: return true;
    default: return false;
    }
}

void CalmHandler(QAccessibleEvent* event);

// To the handler before the calm; where that was Qt's own (no handler), by
// Qt's own way with this one out of it meanwhile.
void Pass(QAccessible::UpdateHandler previous, QAccessibleEvent* event)
{
    if (previous != nullptr) {
        previous(event);
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

void CalmHandler(QAccessibleEvent* event)
{
    QObject* object = event->object();
    if (calm == nullptr)
        return;
    if (object == nullptr) {
        Pass(calm->previous, event);
        return;
    }
    if (calm->quietTexts.contains(object) && IsTextEvent(event->type()))
        return;
    if (event->type() == QAccessible::NameChanged || event->type() == QAccessible::ValueChanged) {
        QElapsedTimer& since = calm->told[{object, event->type()}];
        if (since.isValid() && since.elapsed() < kCalmTellSeconds * 1000)
            return;
        since.start();
    }
    Pass(calm->previous, event);
}

}  // namespace

TAccessibleCalm::TAccessibleCalm(QList<QObject*> quietTexts)
{
    for (QObject* object : quietTexts)
        quietTexts_ << object;
    if (calm != nullptr)
        return;
    calm = new Calm;
    calm->quietTexts = std::move(quietTexts);
    calm->previous = QAccessible::installUpdateHandler(CalmHandler);
}

TAccessibleCalm::~TAccessibleCalm()
{
    if (calm == nullptr || QAccessible::installUpdateHandler(calm->previous) != CalmHandler) {
        // Someone installed a handler of their own over this one meanwhile:
        // theirs stays.
        if (calm != nullptr)
            QAccessible::installUpdateHandler(CalmHandler);
        return;
    }
    Calm* ended = calm;
    calm = nullptr;
    // What was held back, once: that the controls' content has changed.
    for (const QPointer<QObject>& object : quietTexts_) {
        if (object) {
            QAccessibleEvent changed(object.data(), QAccessible::VisibleDataChanged);
            Pass(ended->previous, &changed);
        }
    }
    delete ended;
}

void AnswerAccessibilityQuestions()
{
    // Qt's bridge hears the bus on a thread of its own and hands each
    // question, and each answer to the bridge's own questions (whether a
    // key is taken), to this thread as a posted call.
    if (QAccessible::isActive())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

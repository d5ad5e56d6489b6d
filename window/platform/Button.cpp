/*
 * Key presses are tried in turn as Enter on the focused button, as the access key of a button in
 * the same window, and last as whatever QPushButton makes of them.
 */
#include "Button.h"

#include <QKeyEvent>
#include <QKeySequence>

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on the numeric pad carries KeypadModifier, which would otherwise fail the comparison
    // with NoModifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    const QString text = event->text();
    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && text.size() == 1 && text.at(0).isLetterOrNumber()) {
        const QKeySequence accessKey = QKeySequence::mnemonic(QStringLiteral("&") + text);
        for (QAbstractButton* button : window()->findChildren<QAbstractButton*>()) {
            // The first match in findChildren's order wins; a hidden or disabled button leaves the
            // letter to a later one.
            if (button->isVisible() && button->isEnabled() && !button->text().isEmpty()
                && QKeySequence::mnemonic(button->text()) == accessKey) {
                button->click();
                event->accept();
                return;
            }
        }
    }
    QPushButton::keyPressEvent(event);
}

#include "Edit.h"

#include <limits>

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMenu>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "EditAccessible.h"
#include "HandlerBinding.h"
#include "ViewScale.h"

char16_t TypedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const int key = event.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return 0;
    const bool control = modifiers & Qt::ControlModifier;
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char16_t>((key - Qt::Key_A + 'A') & 0x1F);
    switch (key) {
    case Qt::Key_Escape: return kEscapeCode;
    case Qt::Key_Return:
    case Qt::Key_Enter: return control ? kLineFeedCode : kEnterCode;
    case Qt::Key_Backspace: return control ? kDeleteCode : kBackspaceCode;
    default: break;
    }
    if (control)
        return 0;
    const QString text = event.text();
    if (text.isEmpty() || (!text.at(0).isPrint() && !text.at(0).isHighSurrogate()))
        return 0;
    return text.at(0).unicode();
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // No limit of its own: QLineEdit would cut a pasted text at 32767
    // characters without a word, and the command would then read a number
    // that the user never gave.
    setMaxLength(std::numeric_limits<int>::max());
    InstallEditAccessibility();
    // QLineEdit's own constructor may already have told of its text, and Qt
    // then made and kept the interface of a plain line edit (this was no
    // TEdit yet); it goes, so that the next reader gets the field's own.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
    if (iface != nullptr && dynamic_cast<TEditAccessible*>(iface) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

bool TEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if ((key->modifiers() & Qt::ControlModifier) && code >= Qt::Key_A && code <= Qt::Key_Z &&
            TypedCharacter(*key) != 0) {
            event->accept();
            return true;
        }
        // The window's scale keys reach the field as the keystrokes they
        // are, not as the window's command: the field's own rule for typed
        // keys holds.
        if (IsViewScaleKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !event->text().isEmpty()
        && event->text().at(0).isPrint()) {
        // Alt combinations serve access keys and type nothing.
        event->ignore();
        return;
    }
    const char16_t typed = TypedCharacter(*event);
    if (typed == 0 || !onKeyPress_) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->text().size() > 1 && !(event->text().size() == 2 && event->text().at(0).isHighSurrogate())) {
        // One keystroke that types several characters: each goes through
        // the handler.
        insert(filtered(event->text()));
        event->accept();
        return;
    }
    char16_t key = typed;
    RunHandler(onKeyPress_, static_cast<QObject*>(this), key);
    if (key == 0) {
        event->accept();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The handler put another character in place of the typed one.
    if (key == kBackspaceCode || key == kEnterCode || key == kEscapeCode) {
        const int replacement = key == kBackspaceCode ? Qt::Key_Backspace
                                : key == kEnterCode   ? Qt::Key_Return
                                                      : Qt::Key_Escape;
        QKeyEvent changed(QEvent::KeyPress, replacement, Qt::NoModifier, QString(QChar(key)));
        QLineEdit::keyPressEvent(&changed);
    } else if (QChar(key).isPrint()) {
        insert(QString(QChar(key)));
    }
    event->accept();
}

QString TEdit::filtered(const QString& text)
{
    QString passed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        char16_t key = text.at(i).unicode();
        RunHandler(onKeyPress_, static_cast<QObject*>(this), key);
        if (key != 0 && QChar(key).isPrint())
            passed += pair && key == text.at(i).unicode() ? text.mid(i, 2) : QString(QChar(key));
        if (pair)
            ++i;
    }
    return passed;
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text committed by an input method is typed text too.
    if (onKeyPress_ && !event->commitString().isEmpty()) {
        const QString passed = filtered(event->commitString());
        event->setCommitString(passed, event->replacementStart(), event->replacementLength());
    }
    QLineEdit::inputMethodEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Entered from the keyboard or by the program, the field selects its
    // whole text so that typing replaces it; a mouse click places the caret,
    // and coming back from a message box or a menu keeps the selection.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setObjectName(QStringLiteral("EditMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = nullptr;
    for (QAction* action : menu->actions()) {
        // Qt writes an entry's key after a tab in its text.
        const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
        if (tab >= 0 && onKeyPress_) {
            const QKeySequence keys(action->text().mid(tab + 1), QKeySequence::NativeText);
            if (!keys.isEmpty()) {
                const QKeyCombination combination = keys[0];
                const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
                if (TypedCharacter(press) != 0)
                    action->setText(action->text().left(tab));
            }
        }
        if (first == nullptr && !action->isSeparator() && action->isEnabled())
            first = action;
    }
    menu->popup(event->globalPos());
    if (event->reason() == QContextMenuEvent::Keyboard && first != nullptr)
        menu->setActiveAction(first);
    event->accept();
}

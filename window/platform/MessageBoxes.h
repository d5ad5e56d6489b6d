#pragma once
// The two message boxes of the window: the program's own message and the
// error box for a failure that escapes an event handler.
#include <QLineEdit>
#include <QPointer>
#include <QString>

// Moves a window, about to show or just shown, to the middle of the screen,
// where every modal box of the program opens.
void CentreOnScreen(QWidget* window);

// Shows text in a modal box captioned with the application title, with no
// icon and one "OK" that Enter and Escape press; a '\r' in the text breaks
// the line. Returns when the box is closed, with the focus, and a field's
// text selection, back where they were.
void ShowMessage(const QString& text);

// The error box's text: the message with a full stop appended when its last
// character comes after '.' in character order.
QString ErrorBoxText(const QString& message);

// Shows a failure's message in the error box (error icon, one OK).
void ShowErrorBox(const QString& message);

// Notes the control that has the focus, and a field's caret and selection,
// and puts them back: a modal window takes the focus away while it is open.
class TKeptFocus {
public:
    TKeptFocus();
    // Activates the control's window again and gives the control the focus,
    // with the field's caret and selection as they were.
    void Restore();

private:
    QPointer<QWidget> focused_;
    QPointer<QLineEdit> field_;
    int cursor_ = 0;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
};

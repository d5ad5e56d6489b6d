/*
 * Puts up the modal message and error boxes and gives the focus back afterwards. ShowMessage and
 * ShowErrorBox each build a CentredMessageBox, which takes the view's scale as it is made and its
 * place as it is shown, and pass it to RunModal. That notes the focus before exec() and restores
 * it once the box has closed.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "Application.h"
#include "Errors.h"
#include "ViewScale.h"

namespace {

// A message box that opens in the middle of the screen, not of its parent.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& text)
        : QMessageBox(icon, ApplicationTitle(), text, QMessageBox::NoButton, nullptr)
    {
        QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        setDefaultButton(ok);
        setEscapeButton(ok);
        // A message holding '<' or '&' is shown as it stands; Qt would otherwise guess whether it
        // is rich text.
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        // Comes after the icon and text are set, since the scaling reads both from the box.
        FollowViewScale(this);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class settles the box's size and place first; centring has to come after it to
        // have the last word.
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

// Runs a box modally and puts the focus and a field's selection back as
// they were before it.
void RunModal(QMessageBox& box)
{
    // Must be made before exec(), while the focus is still on the user's control.
    TKeptFocus focus;
    box.exec();
    focus.Restore();
}

}  // namespace

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void ShowMessage(const QString& text)
{
    QString shown = text;
    // Each '\r' is replaced on its own, so "\r\n" gives two line breaks.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    CentredMessageBox box(QMessageBox::NoIcon, shown);
    RunModal(box);
}

QString ErrorBoxText(const QString& message)
{
    return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void ShowErrorBox(const QString& message)
{
    CentredMessageBox box(QMessageBox::Critical, ErrorBoxText(message));
    RunModal(box);
}

// field_ is initialised from focused_, so focused_ must stay declared first. It is null when
// nothing, or something other than a line edit, has the focus.
TKeptFocus::TKeptFocus() : focused_(QApplication::focusWidget()), field_(qobject_cast<QLineEdit*>(focused_.data()))
{
    if (field_) {
        cursor_ = field_->cursorPosition();
        selectionStart_ = field_->selectionStart();
        selectionLength_ = static_cast<int>(field_->selectedText().size());
    }
}

void TKeptFocus::Restore()
{
    if (focused_) {
        if (focused_->window() != nullptr)
            focused_->window()->activateWindow();
        // Done before the selection is set, so that whatever a field does to its selection on
        // gaining focus is overwritten below.
        focused_->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (field_) {
        // A start of -1 means nothing was selected. With characters 2 to 4 selected and the caret
        // at 2, setSelection(5, -3) selects backwards and leaves the caret at 2.
        if (selectionStart_ >= 0) {
            // Keep the caret at the end the user left it.
            if (cursor_ == selectionStart_)
                field_->setSelection(selectionStart_ + selectionLength_, -selectionLength_);
            else
                field_->setSelection(selectionStart_, selectionLength_);
        } else {
            field_->deselect();
            field_->setCursorPosition(cursor_);
        }
    }
}

#pragma once
// A single-line field whose typed characters go first through a key handler.
// Its context menu shows beside its entries no key that goes to the handler
// (Ctrl+V, Ctrl+A… are typed characters there, and the handler decides on
// them), and opened from the keyboard it opens with its first entry selected.
#include <functional>

#include <QLineEdit>

class QKeyEvent;

// The control codes that a key handler sees for the keys that edit or leave
// a field.
inline constexpr char16_t kBackspaceCode = 8;
inline constexpr char16_t kLineFeedCode = 10;
inline constexpr char16_t kEnterCode = 13;
inline constexpr char16_t kEscapeCode = 27;
inline constexpr char16_t kDeleteCode = 127;

// The character that a keystroke types into a field, as a key handler sees
// it: Ctrl+letter gives the control code (Ctrl+C is 3), Escape 27, Enter 13,
// Backspace 8, Ctrl+Backspace 127, Ctrl+Enter 10; a printable key its text.
// 0 for keystrokes that type nothing: keys without text, Alt combinations,
// Tab and Shift+Tab.
char16_t TypedCharacter(const QKeyEvent& event);

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    // Called with the sender and the typed character before the field acts
    // on it; setting the character to 0 drops it.
    using KeyPressHandler = std::function<void(QObject* sender, char16_t& key)>;

    explicit TEdit(QWidget* parent = nullptr);

    void setOnKeyPress(KeyPressHandler handler) { onKeyPress_ = std::move(handler); }

protected:
    // Ctrl+letter types its control code here even where the window binds
    // the key to a command (Ctrl+P): the field refuses it as it refuses any
    // control code, and the command acts only outside the fields.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The characters of text that the key handler lets through.
    QString filtered(const QString& text);

    KeyPressHandler onKeyPress_;
};

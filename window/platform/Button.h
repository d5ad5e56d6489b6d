#pragma once
// A push button as a desktop form has it: Enter presses it while it has the
// focus, and a letter alone presses the window's button whose access key it
// is, as long as the focus is on a button (a field or a text box types it).
#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

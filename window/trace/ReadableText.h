#pragma once
// A text the window shows for reading, as a label shows it, that the
// keyboard and a screen reader reach too: read-only, without a frame or
// scroll bars, on the window's background, as high as its lines; Tab stops
// at it and goes on from it, the arrows move a caret through it, and a
// screen reader reads it line by line (a label's name would be read in its
// place, and no caret reaches a label's text).
#include <QPlainTextEdit>

class TReadableText : public QPlainTextEdit {
    Q_OBJECT
public:
    // `name`: what a screen reader calls it; `wrap`: long lines wrap at the
    // width, as a word-wrapping label's do.
    TReadableText(const QString& name, const QString& text, bool wrap, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};

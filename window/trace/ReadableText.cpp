/*
 * Turns a plain-text edit into a block of text that sizes itself. fitHeight() counts the lines as
 * laid out and fixes the height to them; resizeEvent() runs it again, because another width can
 * wrap the text into another number of lines. The size hints pass that height on to the layouts.
 */
#include "ReadableText.h"

#include <algorithm>

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>

TReadableText::TReadableText(const QString& name, const QString& text, bool wrap, QWidget* parent)
    : QPlainTextEdit(text, parent)
{
    setAccessibleName(name);
    setReadOnly(true);
    // Comes after setReadOnly(), which sets these flags itself and would leave out selection by
    // the keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The window's background, as under a label.
    viewport()->setAutoFillBackground(false);
    setBackgroundRole(QPalette::Window);
    document()->setDocumentMargin(0);
    fitHeight();
}

QSize TReadableText::sizeHint() const
{
    // As wide as the longest line where nothing wraps.
    int width = 0;
    const QFontMetrics metrics(font());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        width = std::max(width, metrics.horizontalAdvance(block.text()));
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right() + 2 * metrics.averageCharWidth(), height()};
}

QSize TReadableText::minimumSizeHint() const
{
    // With no wrapping and no scroll bars, anything narrower than the longest line would hide its
    // end.
    if (lineWrapMode() == QPlainTextEdit::NoWrap)
        return sizeHint();
    return {fontMetrics().averageCharWidth() * 20, height()};
}

void TReadableText::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void TReadableText::fitHeight()
{
    // The lines as laid out at this width.
    int lines = 0;
    // A line of text wrapped in three counts as three; one not laid out yet reports none and
    // counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    const QMargins margins = contentsMargins();
    const int wanted = lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 4;
    // A new height brings another resize event and so another call; the comparison ends that
    // round.
    if (height() != wanted)
        setFixedHeight(wanted);
}

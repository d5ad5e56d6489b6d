/*
 * Answers accessibility questions about a one-line field straight from the widget, keeping no text
 * or caret of its own. A factory gives a TEditAccessible to objects of class TEdit, and
 * interface_cast opens its text and editing sides. Reading goes through displayText, so a field
 * with a password echo gives out its mask characters, while editing works on the real text. The
 * queries before, at and after an offset share piece(), which finds the boundaries; inserting and
 * deleting are both forms of replaceText.
 */
#include "EditAccessible.h"

#include <algorithm>

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>


namespace {

QAccessibleInterface* EditInterface(const QString& className, QObject* object)
{
    // Qt asks first with the object's own class name and then with those of its bases, so a class
    // derived from TEdit comes here too unless another factory answers earlier. A null result
    // passes the question on.
    if (className == QLatin1String("TEdit"))
        return new TEditAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

}  // namespace

void InstallEditAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(EditInterface);
        return true;
    }();
    (void)installed;
}

TEditAccessible::TEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* TEditAccessible::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast to the exact base matters: the caller reads the void pointer as that interface, and
    // with several bases each one lies at its own address.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State TEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    if (edit()->hasSelectedText())
        state.selected = true;
    return state;
}

QString TEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return edit()->displayText();
    return QAccessibleWidget::text(t);
}

void TEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    edit()->setText(text);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TEditAccessible::relations(
    QAccessible::Relation match) const
{
    auto all = QAccessibleWidget::relations(match);
    const QString name = edit()->accessibleName();
    // A field without a name of its own still needs its labels, so they all stay.
    if (name.isEmpty())
        return all;
    // Only label relations with another text go. For a field named «Левая граница» the label
    // «Интервал» is dropped, while a label reading «Левая граница» and relations of other kinds
    // remain.
    all.removeIf([&](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
        return (relation.second & QAccessible::Label) && relation.first->text(QAccessible::Name) != name;
    });
    return all;
}

// ---- Text ------------------------------------------------------------------------

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int TEditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // QLineEdit takes a start and a length: offsets 2 and 5 become 2 and 3. An end before the
    // start gives a negative length, which selects backwards.
    edit()->setSelection(startOffset, endOffset - startOffset);
}

int TEditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void TEditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString TEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return edit()->displayText().mid(startOffset, endOffset - startOffset);
}

bool TEditAccessible::piece(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
{
    const QString shown = edit()->displayText();
    const int n = static_cast<int>(shown.size());
    // Here -2 means the caret and -1 the end of the text. Other negative offsets are refused, and
    // so is any offset in an empty text; start and end are then left untouched.
    if (offset == -2)
        offset = edit()->cursorPosition();
    else if (offset == -1)
        offset = n;
    if (n == 0 || offset < 0 || offset > n)
        return false;
    switch (type) {
    case QAccessible::CharBoundary:
        // Offset n is the caret's place after the last character and holds no character itself.
        if (offset == n)
            return false;
        *start = offset;
        *end = offset + 1;
        return true;
    case QAccessible::WordBoundary: {
        // One line of a number: its words as Unicode finds them.
        const int at = std::min(offset, n - 1);
        // Offset n has been drawn back to the last character, so the end belongs to the last word.
        // A comma between digits does not break a word: in «0,25» offset 2 lies inside, the
        // boundaries found are 0 and 4, and the whole number is the piece.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, shown);
        finder.setPosition(at);
        int from = finder.isAtBoundary() ? at : static_cast<int>(finder.toPreviousBoundary());
        // The search backwards may have moved the finder, so it is set again before looking
        // forwards.
        finder.setPosition(at);
        int to = static_cast<int>(finder.toNextBoundary());
        *start = std::max(from, 0);
        *end = to < 0 ? n : to;
        return true;
    }
    default:
        // A field is one line: a sentence, a line, a paragraph are all of it.
        *start = 0;
        *end = n;
        return true;
    }
}

QString TEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                          int* endOffset) const
{
    int start = 0, end = 0;
    *startOffset = *endOffset = -1;
    // A character's predecessor is one step back: in «0,2» offset 3 gives 2 to 3, although piece()
    // refuses 3 itself. Other kinds first find the piece at the offset and then the one that ends
    // where it starts. In «ab cd» offset 4 gives 3 to 5, then piece(2) gives 2 to 3: the space,
    // since gaps between words count as pieces.
    if (boundaryType == QAccessible::CharBoundary) {
        if (offset == -2)
            offset = edit()->cursorPosition();
        if (!piece(offset - 1, boundaryType, &start, &end))
            return {};
    } else if (!piece(offset, boundaryType, &start, &end) || start == 0
               || !piece(start - 1, boundaryType, &start, &end)) {
        return {};
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString TEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                      int* endOffset) const
{
    int start = 0, end = 0;
    *startOffset = *endOffset = -1;
    if (!piece(offset, boundaryType, &start, &end))
        return {};
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString TEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    int start = 0, end = 0;
    *startOffset = *endOffset = -1;
    // The end of the first piece is the offset of the next: in «ab cd» offset 0 gives 0 to 2, then
    // 2 to 3. For a line or a sentence the first piece reaches the end, so nothing follows.
    if (!piece(offset, boundaryType, &start, &end) || end >= characterCount()
        || !piece(end, boundaryType, &start, &end))
        return {};
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

int TEditAccessible::characterCount() const
{
    return static_cast<int>(edit()->displayText().size());
}

QRect TEditAccessible::characterRect(int offset) const
{
    // From the caret's place, which the field knows, by the advance of the
    // characters between it and the offset.
    const QString shown = edit()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    // The caret's x already includes the field's scrolling, so only the difference of two widths
    // is added. With the caret after 3 characters at x 40, and prefixes of 1 and 3 characters 8
    // and 24 wide, character 1 starts at 40 + 8 - 24 = 24.
    const QFontMetrics metrics = edit()->fontMetrics();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    // -1 stands for a point outside the field. Inside it the answer is a caret place, which may be
    // the text's length.
    if (!edit()->rect().contains(local))
        return -1;
    return edit()->cursorPositionAt(local);
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The field scrolls to show its caret.
    edit()->setCursorPosition(endIndex);
    // The start comes last, so it is the end that gives way when both do not fit. The caret stays
    // at startIndex.
    edit()->setCursorPosition(startIndex);
}

QString TEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // The field's text is in one font: one run over all of it.
    const int length = characterCount();
    // The offset just past the last character still belongs to the run, and an empty text has the
    // run 0 to 0.
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = length;
    const QFont font = edit()->font();
    // pointSizeF is -1 for a font set in pixels. Its size is then converted at 72 points to the
    // inch: 16 pixels at 96 dpi give 12 points. The lower bound of 1 keeps the division from a
    // zero dpi.
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / std::max(1, edit()->logicalDpiY());
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;").arg(font.family()).arg(qRound(points));
}

// ---- Editing -----------------------------------------------------------------------

void TEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TEditAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // As Qt's own line edit interface does: the new text whole.
    QString changed = edit()->text();
    // Both offsets are drawn into the text, the end no lower than the start: in a text of 5
    // characters, 7 and 2 become 5 and 5, an insertion at the end.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(changed.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(changed.size()));
    changed.replace(startOffset, endOffset - startOffset, text);
    // setText also clears the selection and the undo history, moves the caret to the end, and does
    // not emit textEdited.
    edit()->setText(changed);
}

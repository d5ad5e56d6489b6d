#pragma once
// A single-line field as assistive technology reads it. Qt 6.4's own
// interface for a line edit answers a question for the text's attribute runs
// with an empty run, and a screen reader that builds the line from the runs
// (Orca does) then loses its last character: «0,2» is read «0,». Here one run
// covers the whole text, with the field's font, and the rest is what a line
// edit's interface gives: its text, caret, selection and editing.
//
// Works around: QAccessibleLineEdit::attributes in Qt 6.4.2 (Debian 12). It
// can go with the first Qt whose own line edit gives one run over its text:
// the test QtStillNeedsIt.ALineEditsOwnAttributeRunIsEmpty
// (tests/window/workarounds/) fails from that Qt on.
#include <QAccessibleWidget>

class QLineEdit;

class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TEditAccessible(QLineEdit* edit);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    // Without the labels that would name the field otherwise than its own
    // name does: a screen reader reads a label in place of the name, and a
    // caption over two fields («Интервал») names neither alone.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // The pieces of the text around an offset (Qt's own default runs
    // forever for a word at the text's end).
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* edit() const;
    // The piece of the given kind that holds the character at offset (the
    // last one for the text's end); false for none.
    bool piece(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
};

// Gives every TEdit the interface above (once per program).
void InstallEditAccessibility();

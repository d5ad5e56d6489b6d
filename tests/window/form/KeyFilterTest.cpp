// The fields' key filters and the Enter chain, driven through real key events
// on the real window; refused keys show the program's message box, read from
// the real modal box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include "Application.h"
#include "Button.h"
#include "Edit.h"
#include "Form1Fixture.h"
#include "Unit1.h"

namespace {

// ---- Key filters ------------------------------------------------------------

enum class KeyOutcome { Typed, Refused };

struct Keystroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    KeyOutcome inSignedField;    // Edit1, Edit2
    KeyOutcome inUnsignedField;  // Edit3, Edit4, Edit5
};

TEST_F(Form1Test, KeyFilterTable)
{
    // State: a field holding "12" with the caret at its end.  Action: one
    // keystroke.  Expected: the character is typed, or refused with the
    // field's message and the field unchanged (text, selection, focus).
    constexpr KeyOutcome typed = KeyOutcome::Typed, refused = KeyOutcome::Refused;
    const Keystroke keys[] = {
        {"0", Qt::Key_0, Qt::NoModifier, "0", typed, typed},
        {"5", Qt::Key_5, Qt::NoModifier, "5", typed, typed},
        {"9", Qt::Key_9, Qt::NoModifier, "9", typed, typed},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", typed, typed},
        {"comma", Qt::Key_Comma, Qt::NoModifier, ",", typed, typed},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", typed, refused},
        {"full stop", Qt::Key_Period, Qt::NoModifier, ".", refused, refused},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", refused, refused},
        {"plus", Qt::Key_Plus, Qt::ShiftModifier, "+", refused, refused},
        {"e", Qt::Key_E, Qt::NoModifier, "e", refused, refused},
        {"E", Qt::Key_E, Qt::ShiftModifier, "E", refused, refused},
        {"Cyrillic zhe", Qt::Key_unknown, Qt::NoModifier, "ж", refused, refused},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", refused, refused},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", refused, refused},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", refused, refused},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18", refused, refused},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a", refused, refused},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", refused, refused},
    };
    for (int number = 1; number <= 5; ++number) {
        const bool signedField = number <= 2;
        const QString message = Text(signedField ? kSignedField : kUnsignedField);
        for (const Keystroke& k : keys) {
            SCOPED_TRACE(std::string("Edit") + char('0' + number) + ", " + k.name);
            TEdit* field = edit(number);
            field->setFocus();
            field->setText(QStringLiteral("12"));
            field->setCursorPosition(2);
            QApplication::clipboard()->setText(QStringLiteral("77"));
            const QString text = Text(k.text);

            const auto boxes = BoxesDuring([&] { QTest::sendKeyEvent(QTest::Click, field, k.key, text, k.modifiers); });

            if ((signedField ? k.inSignedField : k.inUnsignedField) == KeyOutcome::Typed) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(field->text(), QStringLiteral("12") + text);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, message);
                EXPECT_EQ(field->text(), QStringLiteral("12"));
                EXPECT_EQ(field->cursorPosition(), 2);
                EXPECT_FALSE(field->hasSelectedText());
            }
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("77"));  // Ctrl+C, Ctrl+X copy nothing
        }
    }
}

TEST_F(Form1Test, KeysThatTypeNothingPassWithoutAMessage)
{
    // State: Edit3 holding "123", caret at the end.  Action: Backspace,
    // Left, Home, Delete, End, an Alt combination.  Expected: no message,
    // the field edits as usual.
    form->Edit3->setFocus();
    form->Edit3->setText(QStringLiteral("123"));
    form->Edit3->setCursorPosition(3);
    const auto boxes = BoxesDuring([&] {
        QTest::keyClick(form->Edit3, Qt::Key_Backspace);  // "12"
        QTest::keyClick(form->Edit3, Qt::Key_Left);
        QTest::keyClick(form->Edit3, Qt::Key_Home);
        QTest::keyClick(form->Edit3, Qt::Key_Delete);  // "2"
        QTest::keyClick(form->Edit3, Qt::Key_End);
        QTest::keyClick(form->Edit3, Qt::Key_5, Qt::AltModifier);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("2"));

    // Backspace in an empty field: nothing happens, no message.
    form->Edit3->clear();
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Edit3, Qt::Key_Backspace); }).empty());
    EXPECT_TRUE(form->Edit3->text().isEmpty());
}

TEST_F(Form1Test, RefusedKeyKeepsTheSelectionAndTheBoxIsTheProgramMessageBox)
{
    // State: Edit2 "123" with "2" selected.  Action: type "x"; close the box
    // by Escape.  Expected: a box captioned with the program's title, no
    // icon, one "OK", the message on its line; afterwards "2" still selected.
    form->Edit2->setFocus();
    form->Edit2->setText(QStringLiteral("123"));
    form->Edit2->setSelection(1, 1);
    const auto boxes = BoxesDuring([&] { QTest::keyClick(form->Edit2, Qt::Key_X); }, Qt::Key_Escape);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, ApplicationTitle());
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("123"));
    EXPECT_EQ(form->Edit2->selectedText(), QStringLiteral("2"));
}

TEST_F(Form1Test, EnterChainToTheButton)
{
    // Action: Enter in Edit1, then "5".  Expected: focus in Edit2 with "12"
    // selected, which the 5 replaces.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit2->selectedText(), QStringLiteral("12"));
    QTest::keyClick(form->Edit2, Qt::Key_5);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("5"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("0,2"));  // Enter left Edit1 as it was
    form->Edit2->setText(QStringLiteral("12"));

    // Action: Enter from Edit2 on along the chain.  Expected: Edit3, Edit4,
    // Edit5, then Button1, and nothing has run; Enter on Button1 runs.
    const std::vector<QWidget*> chain = {form->Edit3, form->Edit4, form->Edit5, form->Button1};
    for (QWidget* next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Button1, Qt::Key_Return); }).empty());
    EXPECT_EQ(form->Series1->dataCount(), 119);
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

}  // namespace

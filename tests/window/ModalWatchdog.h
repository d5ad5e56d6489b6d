#pragma once
// For the window tests: the modal boxes that open while a test acts are read
// from the real box and closed by a real key press; a watchdog, run every
// 10 ms (also inside the nested loop of a modal box), fails the test that
// leaves a box or a progress dialog nobody expected.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool progressOpen = false;  // a progress dialog still showed beside it
    QFont font;                 // the box's font and its size as it showed
    QSize size;
    QSize iconSize;             // the icon's pixmap, empty without one
    int textLines = 0;          // the lines its text takes, wrapped
};

// What a test does with the progress dialog of a long run, each time the
// watchdog finds it open; when empty, a progress dialog is stray.
inline std::function<void(QProgressDialog*)> onProgress;
// What a test does with a file dialog, once for each dialog; when empty, a
// file dialog is stray.
inline std::function<void(QFileDialog*)> onFileDialog;

// The parts of Qt's own file dialog that a user types into and clicks. When
// the dialog is not Qt's own, the test fails, the dialog is rejected and the
// parts are null.
struct FileDialogParts {
    QLineEdit* name = nullptr;
    QComboBox* types = nullptr;
    QPushButton* save = nullptr;
    explicit operator bool() const { return name != nullptr; }
};

inline FileDialogParts PartsOf(QFileDialog* dialog)
{
    FileDialogParts parts{dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                          dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), nullptr};
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        parts.save = qobject_cast<QPushButton*>(buttons->button(QDialogButtonBox::Save));
    if (parts.name == nullptr || parts.types == nullptr || parts.save == nullptr) {
        ADD_FAILURE() << "not Qt's own file dialog";
        dialog->reject();
        return {};
    }
    return parts;
}

// A handler for onProgress that clicks the dialog's Cancel button, once, as
// soon as ready() holds; cancelled tells whether it has.
inline std::function<void(QProgressDialog*)> CancelOnceReady(std::function<bool()> ready, bool& cancelled)
{
    return [ready = std::move(ready), &cancelled](QProgressDialog* dialog) {
        if (cancelled || !ready())
            return;
        cancelled = true;
        auto* button = dialog->findChild<QPushButton*>();
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(dialog, button->rect().center()));
    };
}

inline bool AnyProgressDialogVisible()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(widget) != nullptr && widget->isVisible())
            return true;
    return false;
}

inline bool catching = false;
inline std::vector<Box> caught;
inline Qt::Key closingKey = Qt::Key_Return;

inline void CloseByKey(QWidget* box)
{
    QTest::keyClick(box, closingKey);
}

// Runs every 10 ms, also inside the nested loop of a modal box.
inline void Watchdog()
{
    if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        progress != nullptr && progress->isVisible()) {
        if (onProgress) {
            onProgress(progress);
        } else {
            ADD_FAILURE() << "stray progress dialog";
            progress->cancel();
        }
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        dialog != nullptr && dialog->isVisible()) {
        if (onFileDialog) {
            // Once per dialog: the handler acts on it with real events.
            auto handler = std::move(onFileDialog);
            onFileDialog = nullptr;
            handler(dialog);
        } else {
            ADD_FAILURE() << "stray file dialog";
            dialog->reject();
        }
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    Box seen{box->windowTitle(), box->text(), box->icon(), {}, AnyProgressDialogVisible(),
             box->font(), box->size(), box->iconPixmap().deviceIndependentSize().toSize()};
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        seen.textLines = label->height() / label->fontMetrics().lineSpacing();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    if (catching) {
        caught.push_back(seen);
        CloseByKey(box);
    } else {
        ADD_FAILURE() << "stray modal box: " << seen.text.toStdString();
        box->done(0);
    }
}

// The boxes that open while action runs, each closed by a real key press
// (Enter, or Escape when asked).
inline std::vector<Box> BoxesDuring(const std::function<void()>& action, Qt::Key key = Qt::Key_Return)
{
    caught.clear();
    catching = true;
    closingKey = key;
    QPointer<QWidget> active = QApplication::activeWindow();
    action();
    catching = false;
    // The window becomes active again once the loop has handled the box's
    // closing, as it does in the running program.
    if (!caught.empty() && active && active->isVisible()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(active.data()));
    }
    return caught;
}

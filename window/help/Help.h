#pragma once
// The user's manual (docs/manual.md, compiled in) in a window of its own:
// F1 anywhere in the main window opens it, and so does «Справка», its
// command, wherever the window puts it (the chart's menu). One window: asked
// for again, it comes to the front. It is read by keyboard (the text has the
// focus; arrows, PageUp and PageDown scroll; Escape closes) and by a screen
// reader, and takes the main window's view scale.
#include <QDialog>
#include <QObject>
#include <QPointer>

class QAction;
class QTextBrowser;

// The manual's text, as the program holds it.
QString ManualText();

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

class THelp : public QObject {
    Q_OBJECT
public:
    // Adds the command, with F1, to `window`.
    explicit THelp(QWidget* window);
    ~THelp() override;

    QAction* action() const { return action_; }
    // The help window, null until it is first opened.
    THelpWindow* helpWindow() const { return helpWindow_; }
    // Opens the help window, or brings it to the front, with its text focused.
    void open();
    // The main window's view was scaled: an open help window follows.
    void setViewScale(double scale);

private:
    QWidget* window_;
    QAction* action_;
    QPointer<THelpWindow> helpWindow_;
};

#pragma once
// The switch «Показывать проверку»: whether the window shows the check of
// each run against f's true minima and the search traces' «Насколько
// близко», which give the answers away where students do the lab with the
// program. On by default; a start for a class or an exam (`--no-check`)
// turns it off and takes it out of the menus.
#include <QObject>

class QAction;

class TShowCheck : public QObject {
    Q_OBJECT
public:
    explicit TShowCheck(QObject* parent = nullptr);

    bool shown() const;
    // The checkable entry of the chart's menu; nullptr once withdrawn.
    QAction* action() const { return action_; }
    // Off for the whole session: no entry turns it on again.
    void withdraw();

signals:
    void changed(bool shown);

private:
    QAction* action_ = nullptr;
    bool withdrawn_ = false;
};

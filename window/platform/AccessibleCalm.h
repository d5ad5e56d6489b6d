#pragma once
// Keeps a long run from flooding a screen reader. While a TAccessibleCalm
// lives, the text events of the controls given to it (a list that takes
// batches of lines many times a second) are held back, and one event that
// says their content changed goes out when it ends; names and values that
// change (a progress label and bar) are told at most once in
// kCalmTellSeconds each (the dialog goes with the run). Focus, show and hide
// events, and every other event, go out at once. A screen reader then keeps
// up: it is not asked to read kilobytes of text per second, and the keys
// that cancel reach the program as soon as without it.
#include <QList>
#include <QPointer>

class QObject;

inline constexpr int kCalmTellSeconds = 3;

class TAccessibleCalm {
public:
    explicit TAccessibleCalm(QList<QObject*> quietTexts);
    ~TAccessibleCalm();
    TAccessibleCalm(const TAccessibleCalm&) = delete;
    TAccessibleCalm& operator=(const TAccessibleCalm&) = delete;

private:
    QList<QPointer<QObject>> quietTexts_;
};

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

// Answers the questions that an assistive technology has put over D-Bus
// since the last pass of the event loop, and does nothing else (no input,
// no drawing). A long run calls it between two passes of its loop: a screen
// reader asks one question at a time and waits for each answer, so answered
// only at the run's 20 passes a second it needed seconds to read a single
// event, fell behind by the whole run and never said the progress dialog.
// Does nothing while no assistive technology listens.
void AnswerAccessibilityQuestions();

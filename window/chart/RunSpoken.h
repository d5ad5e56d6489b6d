#pragma once
// Says once what a run found, through the screen reader (Announcer.h): the
// number of minima and, once the check against f's true minima has ended,
// its summary; after a cancel, that the search stopped. It waits for the
// check (a few seconds at most) and for any message box of the run to be
// closed, so that neither cuts the other short.
#include <QObject>
#include <QTimer>

class TChart;
class TTruthOverlay;

class TRunSpoken : public QObject {
    Q_OBJECT
public:
    TRunSpoken(TChart* chart, TTruthOverlay* truth);

    // A run has ended, however it ended (the chart knows whether it stopped).
    void runEnded();

private:
    void speakWhenFree();

    TChart* chart_;
    TTruthOverlay* truth_;
    bool pending_ = false;
    QTimer retry_;
};

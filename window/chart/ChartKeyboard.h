#pragma once
// The chart from the keyboard. It is no tab stop: F6 takes the focus to it
// and back (a click gives it the focus too), Escape gives it back, and while
// it has the focus a frame shows around it. In the chart the arrows pan, +
// and − zoom, Home shows the whole graph, Tab and Shift+Tab step the
// highlight from minimum to minimum with the mark's numbers in the readout,
// Enter opens the highlighted minimum's trace as a click on its mark does,
// and the menu key or Shift+F10 opens its menu. Shift+F10 opens the menu of
// any control that has one, like the menu key.
#include <QObject>
#include <QPointer>
#include <QWidget>

class TChart;

class TChartKeyboard : public QObject {
    Q_OBJECT
public:
    // fallback takes the focus back from the chart when the control that
    // had it before is gone.
    TChartKeyboard(TChart* chart, QWidget* fallback);

    // Moves the focus into the chart, or out of it to where it came from.
    void toggleChartFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool chartKey(const QKeyEvent& key);
    void leaveChart();
    void pan(double right, double up);
    void zoom(double factor);
    void stepMinimum(int direction);
    void openMenuOfFocus();

    TChart* chart_;
    QPointer<QWidget> fallback_;
    QPointer<QWidget> cameFrom_;
    QWidget* frame_;
};

// The share of the view that an arrow pans, and the factor of one step of
// + or −.
inline constexpr double kKeyPanShare = 0.1;
inline constexpr double kKeyZoomFactor = 1.25;

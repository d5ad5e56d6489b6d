#pragma once
// What the program's command line asks of the window, beside Qt's own
// options (which QApplication takes first).
#include <QStringList>

struct TStartOptions {
    // `--no-check`: for a class or an exam, the window starts without the
    // check against f's true minima, and without the switch that shows it.
    bool check = true;
};

// Reads the arguments (the program's name first); others are left to Qt.
TStartOptions ReadStartOptions(const QStringList& arguments);

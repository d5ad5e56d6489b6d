// The main of every window test program: the offscreen application, then
// every test, with the watchdog that fails a test on a stray modal dialog.

#include <gtest/gtest.h>

#include <QTimer>

#include "ModalWatchdog.h"
#include "OffscreenApplication.h"

int main(int argc, char** argv)
{
    const OffscreenApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &Watchdog);
    watchdog.start(10);
    return RUN_ALL_TESTS();
}

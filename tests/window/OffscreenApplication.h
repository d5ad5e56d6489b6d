#pragma once
// The start of the window's test programs and of its benchmark: the
// offscreen platform unless the environment names another, the application,
// the core's floating-point setting on the main thread.

#include <memory>

class QApplication;

class OffscreenApplication {
public:
    // argc and argv as main has them: Qt takes its own options out.
    OffscreenApplication(int& argc, char** argv);
    ~OffscreenApplication();

    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    std::unique_ptr<QApplication> application_;
};

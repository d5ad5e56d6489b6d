#pragma once
// The close requests that a modal dialog keeps from a window. While a modal
// dialog is open, Qt drops the window system's request to close any other
// window of the program (its close button, Alt+F4 on it): the window never
// hears of it. A watch hears it first and hands it on, so that a window that
// is busy under its dialog can stop and close when the user asks.
// On X11 (the WM_DELETE_WINDOW message of the window's manager); elsewhere
// the watch hears nothing and the window keeps Qt's own behaviour.
//
// Works around: Qt's dropping of a close request to a window that a modal
// dialog blocks, seen in Qt 6.4.2 (Debian 12) and meant so by Qt (input to a
// blocked window is dropped). No Qt version makes it unneeded yet; it can go
// if Qt ever hands such a request on to the window.
#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

class TBlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    // Calls onClose, on the window's thread, for every request to close
    // `window` that the window system sends while the watch lives.
    TBlockedCloseWatch(QWidget* window, std::function<void()> onClose);
    ~TBlockedCloseWatch() override;
    TBlockedCloseWatch(const TBlockedCloseWatch&) = delete;
    TBlockedCloseWatch& operator=(const TBlockedCloseWatch&) = delete;

    // Whether the watch hears this platform's requests at all.
    bool Listening() const { return deleteWindow_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> onClose_;
    std::uint32_t protocols_ = 0;
    std::uint32_t deleteWindow_ = 0;
};

// The atom of this name on the X11 display the program uses; 0 elsewhere.
std::uint32_t X11Atom(const char* name);

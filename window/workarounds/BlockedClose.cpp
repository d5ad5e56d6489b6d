/*
 * Watches the raw X11 events of the application and calls a handler when the window manager asks
 * to close one given window. The constructor looks up two atoms and installs the filter only if
 * both are found; the filter compares client messages with them, queues the handler and lets the
 * event go on to Qt. A nonzero deleteWindow_ also means that the filter is installed, which the
 * destructor relies on.
 */
#include "BlockedClose.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

namespace {
xcb_connection_t* X11Connection()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}
}  // namespace

std::uint32_t X11Atom(const char* name)
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr)
        return 0;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // Waits for the server's answer, so each lookup costs a round trip; the constructor makes both
    // once and keeps the atoms.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

TBlockedCloseWatch::TBlockedCloseWatch(QWidget* window, std::function<void()> onClose)
    : window_(window), onClose_(std::move(onClose))
{
    protocols_ = X11Atom("WM_PROTOCOLS");
    deleteWindow_ = X11Atom("WM_DELETE_WINDOW");
    if (protocols_ == 0 || deleteWindow_ == 0)
        deleteWindow_ = 0;
    else
        QCoreApplication::instance()->installNativeEventFilter(this);
}

TBlockedCloseWatch::~TBlockedCloseWatch()
{
    if (deleteWindow_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TBlockedCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || window_.isNull())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client. Without the mask a sent client message,
    // 0x80 + 33 = 161, would not equal 33.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_ ||
        client->window != static_cast<xcb_window_t>(window_->winId()))
        return false;
    // Handed on after the event: the handler may open or close windows,
    // which must not happen inside the platform's own handling. Qt goes on
    // to drop the request while the dialog blocks the window, and passes it
    // as usual when nothing does.
    QTimer::singleShot(0, window_, [handler = onClose_] { handler(); });
    return false;
}

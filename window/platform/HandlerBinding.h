#pragma once
// Event handlers run inside Qt's frames, which no exception may cross: a
// failure that escapes a handler ends the handler there and is shown in the
// error box, and the program goes on.
#include <exception>
#include <utility>

#include <QString>

#include "Errors.h"
#include "MessageBoxes.h"

// Runs handler(args...), showing whatever it throws in the error box.
template <class Handler, class... Args>
void RunHandler(Handler&& handler, Args&&... args) noexcept
{
    try {
        try {
            std::forward<Handler>(handler)(std::forward<Args>(args)...);
        } catch (const Exception& error) {
            ShowErrorBox(QString::fromStdString(error.Message()));
        } catch (const std::exception& error) {
            ShowErrorBox(QString::fromUtf8(error.what()));
        } catch (...) {
            ShowErrorBox(QStringLiteral("Unknown exception"));
        }
    } catch (...) {
        // The box itself failed (out of memory): nothing more can be shown.
    }
}

// A slot for QObject::connect that runs handler (which takes no arguments)
// through RunHandler.
template <class Handler>
auto Bind(Handler handler)
{
    return [handler = std::move(handler)]() mutable noexcept { RunHandler(handler); };
}

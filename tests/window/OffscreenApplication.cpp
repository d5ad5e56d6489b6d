/*
 * Holds one QApplication for the object's lifetime, with a message filter installed before it and
 * removed after it, so messages from its start and its end are filtered too.
 */
#include "OffscreenApplication.h"

#include <cstdio>

#include <QApplication>

#include "Disposal.h"
#include "FloatEnv.h"

namespace {
QtMessageHandler previousHandler = nullptr;

void QuietOffscreenPlugin(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The offscreen platform warns about what it cannot do for every window.
    if (message.contains(QStringLiteral("does not support propagateSizeHints")))
        return;
    // Null only until the install call has returned its result.
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
}  // namespace

OffscreenApplication::OffscreenApplication(int& argc, char** argv)
{
    // As the program starts.
    KeepLargeBlocksMapped();
    previousHandler = qInstallMessageHandler(QuietOffscreenPlugin);
    // An empty value counts as unset; Qt reads the variable while constructing QApplication, so it
    // must be set before.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", GOLDMIN_OFFSCREEN_PLATFORM);
    application_ = std::make_unique<QApplication>(argc, argv);
    SetFloatingPointEnvironment();
}

OffscreenApplication::~OffscreenApplication()
{
    // Reset by hand, since members are destroyed only after this body, when the filter would be
    // gone.
    application_.reset();
    qInstallMessageHandler(previousHandler);
}

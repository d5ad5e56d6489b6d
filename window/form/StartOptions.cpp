/*
 * Compares each argument after the first exactly, so other spellings leave the defaults.
 */
#include "StartOptions.h"

TStartOptions ReadStartOptions(const QStringList& arguments)
{
    TStartOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--no-check"))
            options.check = false;
    return options;
}

#pragma once
// The texts that the trace's window, its saves and its menu entries share.
#include <QString>

// The trace window's title, and the menu entry that opens it.
inline const QString kTraceTitle = QStringLiteral("Ход поиска: минимум %1");
inline const QString kTraceMenuEntry = QStringLiteral("Ход поиска минимума %1…");

#pragma once
// The application-wide pieces the window relies on: the title that captions
// every message box, and the user's decimal separator.
#include <QString>

// The title that a program file gives: its name without the folder and
// without everything from the first '.', every character after the first in
// lower case ("C:/x/TOOL.EXE" -> "Tool", "goldmin" -> "goldmin").
QString ApplicationTitleFromFileName(const QString& path);

// The running program's title (from its file name; "goldmin" when the name
// gives none).
QString ApplicationTitle();

// Keeps the C library's numbers in the "C" locale (Qt sets it from the
// environment) and takes the user's regional decimal separator into the
// process-wide setting. Called at start and on each locale change.
void ReadDecimalSeparator();

// Installs Qt's own Russian translations (the texts of the fields' and the
// list's menus, the file dialog), which Debian ships in
// qt6-translations-l10n. False when they are not installed: the texts stay
// English.
bool LoadQtTranslations();

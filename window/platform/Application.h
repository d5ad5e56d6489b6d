#pragma once
// The application-wide pieces the window relies on: the title that captions
// every message box, and the user's decimal separator.
#include <functional>
#include <string_view>

#include <QString>

// The title that a program file gives: its name without the folder and
// without everything from the first '.', every character after the first in
// lower case ("C:/x/TOOL.EXE" -> "Tool", "goldmin" -> "goldmin").
QString ApplicationTitleFromFileName(const QString& path);

// The running program's title (from its file name; "goldmin" when the name
// gives none).
QString ApplicationTitle();

// The separator that a regional decimal symbol gives: the symbol itself when
// it is a single (ASCII) character, '.' otherwise.
char DecimalSeparatorFromSymbol(std::string_view symbol) noexcept;

// Reads the user's regional decimal symbol from the environment (LC_ALL, then
// LC_NUMERIC, then LANG) and the C library's locale data, and applies
// DecimalSeparatorFromSymbol. The first of the three variables that is set
// and not empty names the locale; "C", "POSIX", no name at all or a locale
// that the C library does not have give '.'. The process's own locale is
// left alone.
char ReadRegionalDecimalSeparator();

// The same, with the variables looked up through getEnv (nullptr for a
// variable that is not set).
char ReadRegionalDecimalSeparator(const std::function<const char*(const char*)>& getEnv);

// Keeps the C library's numbers in the "C" locale (Qt sets it from the
// environment) and takes the user's regional decimal separator into the
// process-wide setting. Called at start and on each locale change.
void ReadDecimalSeparator();

// Installs Qt's own Russian translations (the texts of the fields' and the
// list's menus, the file dialog), which Debian ships in
// qt6-translations-l10n. False when they are not installed: the texts stay
// English.
bool LoadQtTranslations();

#pragma once
// The user's regional decimal symbol, read from the environment and the C
// library's locale data: the window and the batch program both start from it.
#include <functional>
#include <string_view>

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

#pragma once
#include <string_view>

// The process-wide decimal separator, used to read the fields and to write
// the report lines. '.' until set.
char DecimalSeparator() noexcept;
void SetDecimalSeparator(char separator) noexcept;

// The separator that a regional decimal symbol gives: the symbol itself when
// it is a single (ASCII) character, '.' otherwise.
char DecimalSeparatorFromSymbol(std::string_view symbol) noexcept;

// Reads the user's regional decimal symbol from the environment (LC_ALL, then
// LC_NUMERIC, then LANG) and the C library's locale data, and applies
// DecimalSeparatorFromSymbol.
char ReadRegionalDecimalSeparator();

#include "RegionalSeparator.h"

#include <cstdlib>
#include <string>

#include <langinfo.h>
#include <locale.h>

char DecimalSeparatorFromSymbol(std::string_view symbol) noexcept
{
    // A symbol of several bytes (a multi-byte UTF-8 character, or several
    // characters) cannot stand for one char of the field texts.
    if (symbol.size() == 1 && static_cast<unsigned char>(symbol.front()) < 0x80)
        return symbol.front();
    return '.';
}

char ReadRegionalDecimalSeparator(const std::function<const char*(const char*)>& getEnv)
{
    // The variables in the order in which they override each other for the
    // numeric category.
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getEnv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name.empty() || name == "C" || name == "POSIX")
        return '.';

    // A locale object of its own, so that the process's locale (and other
    // threads using it) are not disturbed.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t(0));
    if (numeric == locale_t(0))
        return '.';
    const char* symbol = nl_langinfo_l(RADIXCHAR, numeric);
    const char regional = DecimalSeparatorFromSymbol(symbol != nullptr ? symbol : "");
    freelocale(numeric);
    return regional;
}

char ReadRegionalDecimalSeparator()
{
    return ReadRegionalDecimalSeparator([](const char* variable) { return std::getenv(variable); });
}

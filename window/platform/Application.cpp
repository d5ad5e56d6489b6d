#include "Application.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <langinfo.h>
#include <locale.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "DecimalSeparator.h"

QString ApplicationTitleFromFileName(const QString& path)
{
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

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

QString ApplicationTitle()
{
    const QString title = ApplicationTitleFromFileName(QCoreApplication::applicationFilePath());
    return title.isEmpty() ? QStringLiteral("goldmin") : title;
}

void ReadDecimalSeparator()
{
    // Nothing in the program may format or parse a number with a separator
    // that it did not choose.
    std::setlocale(LC_NUMERIC, "C");
    SetDecimalSeparator(ReadRegionalDecimalSeparator());
    std::setlocale(LC_NUMERIC, "C");
}

bool LoadQtTranslations()
{
    // The window speaks Russian whatever the user's language, and so do the
    // texts that Qt adds to it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

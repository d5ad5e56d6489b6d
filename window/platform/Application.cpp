#include "Application.h"

#include <clocale>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "DecimalSeparator.h"
#include "RegionalSeparator.h"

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

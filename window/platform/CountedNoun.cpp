#include "CountedNoun.h"

QString RussianPlural(long long n, const QString& one, const QString& few, const QString& many)
{
    const long long units = (n < 0 ? -(n % 10) : n % 10), tens = (n < 0 ? -(n % 100) : n % 100);
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many)
{
    return QString::number(n) + QLatin1Char(' ') + RussianPlural(n, one, few, many);
}

QString CountPasses(long long n)
{
    return CountedNoun(n, QStringLiteral("проход"), QStringLiteral("прохода"), QStringLiteral("проходов"));
}

QString CountMinima(long long n)
{
    return CountedNoun(n, QStringLiteral("минимум"), QStringLiteral("минимума"), QStringLiteral("минимумов"));
}

QString CountLines(long long n)
{
    return CountedNoun(n, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк"));
}

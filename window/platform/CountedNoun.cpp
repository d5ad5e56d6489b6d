#include "CountedNoun.h"

QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many)
{
    const long long last = n % 10, lastTwo = n % 100;
    const QString& noun = last == 1 && lastTwo != 11                                    ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                                       : many;
    return QString::number(n) + QLatin1Char(' ') + noun;
}

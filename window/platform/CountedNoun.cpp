/*
 * Joins a count to its Russian noun: RussianPluralForm classifies the number, RussianPlural turns
 * that into one of the caller's three texts, and the functions with fixed nouns go through
 * CountedNoun.
 */
#include "CountedNoun.h"

#include "PluralForm.h"

QString RussianPlural(long long n, const QString& one, const QString& few, const QString& many)
{
    switch (RussianPluralForm(n)) {
    case TPluralForm::one: return one;
    case TPluralForm::few: return few;
    case TPluralForm::many: break;
    }
    // The many form breaks out of the switch to here, so that every path returns a text.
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

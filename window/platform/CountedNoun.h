#pragma once
// Counts written in Russian: the one helper every text that counts uses, so
// that the noun takes the form the number asks for.
#include <QString>

// The form of a noun that the number n asks for: `one` after 1, 21, 101, …;
// `few` after 2–4, 22–24, …; `many` after 0, 5–20, 25–30, 111–114, ….
QString RussianPlural(long long n, const QString& one, const QString& few, const QString& many);

// n with its noun in that form (1 минимум, 3 минимума, 5 минимумов).
QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many);

// The nouns the program counts most.
QString CountPasses(long long n);   // 1 проход, 2 прохода, 5 проходов
QString CountMinima(long long n);   // 1 минимум, 2 минимума, 5 минимумов
QString CountLines(long long n);    // 1 строка, 2 строки, 5 строк

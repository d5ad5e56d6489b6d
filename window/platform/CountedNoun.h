#pragma once
// Counts written in Russian: the noun takes the form that the number asks
// for.
#include <QString>

// n with its noun in the Russian form that the number takes
// (1 минимум, 3 минимума, 5 минимумов).
QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many);

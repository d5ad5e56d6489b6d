#pragma once
// Which of its three forms a Russian noun takes after the number n: one
// (1, 21, 101, …), few (2–4, 22–24, …) or many (0, 5–20, 25–30, …); a
// negative number as its magnitude. The one rule behind every count the
// program writes, in the window and in the batch program alike.

enum class TPluralForm { one, few, many };

constexpr TPluralForm RussianPluralForm(long long n) noexcept
{
    const long long units = n < 0 ? -(n % 10) : n % 10;
    const long long tens = n < 0 ? -(n % 100) : n % 100;
    if (units == 1 && tens != 11)
        return TPluralForm::one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return TPluralForm::few;
    return TPluralForm::many;
}

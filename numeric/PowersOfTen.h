#pragma once
// The extended reals nearest to the powers of ten by which a decimal text is
// scaled: 10^m is applied as 10^(m mod 32), 10^(32·((m div 32) mod 16)) and
// 10^(512·(m div 512)), so three small tables cover every exponent that an
// extended real can reach.

inline constexpr int kTenPowerCount = 32;        // 10^0 … 10^31
inline constexpr int kTenPower32Count = 16;      // 10^0, 10^32 … 10^480
inline constexpr int kTenPower512Count = 10;     // 10^0, 10^512 … 10^4608

extern const long double kTenPowers[kTenPowerCount];
extern const long double kTenPowers32[kTenPower32Count];
extern const long double kTenPowers512[kTenPower512Count];

#pragma once
// A second computation of the text-to-number conversion's value, for the
// fuzzer and the tests: the same steps as the conversion, done with MPFR at
// 64-bit precision in the extended format's exponent range, so that every
// step rounds exactly as an x87 extended operation rounds (ties to even,
// gradual underflow, overflow to infinity). The powers of ten are computed
// here from the exact integers, not read from the conversion's tables.

#include <cstdint>
#include <optional>
#include <string_view>

// The value of the whole number written by digits ('0' to '9', leading zeros
// allowed) times 10^decimalExponent, with the sign given: the digits gathered
// as number × 10 + digit (the digit whose step would overflow, and every one
// after it, counts only as a factor 10), then scaled by 10^(m mod 32),
// 10^(32·((m div 32) mod 16)) and 10^(512·(m div 512)) in turn,
// m = |decimalExponent|, the sign last. A factor 10^(512·k) beyond the
// extended range (k ≥ 10) is applied as 10^4608 as often as needed and the
// rest. Empty when the value is too large for the extended format; too small
// a value is a denormal or zero.
std::optional<long double> ReferenceDecimalValue(bool negative, std::string_view digits,
                                                 std::int64_t decimalExponent);

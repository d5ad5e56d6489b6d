// The tables of powers of ten hold the extended reals nearest to the exact
// powers, checked two independent ways: rounding the exact integer 10^e
// computed here with big-integer arithmetic, and glibc's correctly rounded
// strtold.

#include "PowersOfTen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExtendedTesting.h"

namespace {

// A non-negative integer as 32-bit limbs, least significant first.
class BigInteger {
public:
    explicit BigInteger(std::uint32_t value) : limbs_{value} {}

    void MultiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product);
            carry = product >> 32;
        }
        if (carry != 0)
            limbs_.push_back(std::uint32_t(carry));
    }

    int BitLength() const
    {
        const std::uint32_t top = limbs_.back();
        return int(limbs_.size() - 1) * 32 + (32 - __builtin_clz(top));
    }

    bool Bit(int index) const { return index >= 0 && (limbs_[index / 32] >> (index % 32)) & 1; }

    bool AnyBitBelow(int index) const
    {
        for (int i = 0; i < index; ++i) {
            if (Bit(i))
                return true;
        }
        return false;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// The extended real nearest to the integer: its top 64 bits, rounded to
// nearest with ties to even on the bits below.
long double RoundToExtended(const BigInteger& exact)
{
    const int length = exact.BitLength();
    const int dropped = length > 64 ? length - 64 : 0;
    std::uint64_t significand = 0;
    for (int i = length - 1; i >= dropped; --i)
        significand = (significand << 1) | (exact.Bit(i) ? 1 : 0);
    const bool roundBit = exact.Bit(dropped - 1);
    const bool stickyBits = exact.AnyBitBelow(dropped - 1);
    int exponent = dropped;
    if (roundBit && (stickyBits || (significand & 1))) {
        ++significand;
        if (significand == 0) {  // carried out of 64 bits
            significand = std::uint64_t(1) << 63;
            ++exponent;
        }
    }
    // The significand converts exactly; ldexpl only moves the exponent.
    return std::ldexp(static_cast<long double>(significand), exponent);
}

struct Table {
    const char* name;
    const long double* values;
    int count;
    int exponentStep;
};

const Table kTables[] = {
    {"kTenPowers", kTenPowers, kTenPowerCount, 1},
    {"kTenPowers32", kTenPowers32, kTenPower32Count, 32},
    {"kTenPowers512", kTenPowers512, kTenPower512Count, 512},
};

TEST(PowersOfTenTest, EveryEntryIsTheNearestExtendedToItsPower)
{
    for (const Table& table : kTables) {
        BigInteger power(1);
        int exponent = 0;
        for (int i = 0; i < table.count; ++i) {
            for (; exponent < i * table.exponentStep; ++exponent)
                power.MultiplyBy(10);
            SCOPED_TRACE(std::string(table.name) + "[" + std::to_string(i) + "] = 1e" +
                         std::to_string(exponent));
            EXPECT_TRUE(SameExtended(table.values[i], RoundToExtended(power)));
            const std::string decimal = "1e" + std::to_string(exponent);
            EXPECT_TRUE(SameExtended(table.values[i], std::strtold(decimal.c_str(), nullptr)));
        }
    }
}

}  // namespace

#include "ConversionReference.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// The extended format in MPFR's terms (x = 0.1b… × 2^e): a 64-bit
// significand; the largest finite value is just below 2^16384, the smallest
// normal is 2^-16382 = 0.1b × 2^-16381, the smallest denormal 2^-16445.
constexpr mpfr_prec_t kPrecision = 64;
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kMinExponent = -16381 - (kPrecision - 1);

// Sets the extended exponent range for as long as it lives.
class ExtendedRange {
public:
    ExtendedRange() : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(kMinExponent);
        mpfr_set_emax(kMaxExponent);
    }
    ~ExtendedRange()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t savedMin_, savedMax_;
};

// An MPFR number of the extended format's precision.
class Extended {
public:
    Extended() { mpfr_init2(x_, kPrecision); }
    ~Extended() { mpfr_clear(x_); }
    Extended(const Extended&) = delete;
    Extended& operator=(const Extended&) = delete;
    mpfr_ptr get() { return x_; }
    mpfr_srcptr get() const { return x_; }

private:
    mpfr_t x_;
};

// Rounds an MPFR result that was rounded to 64 bits once more where it lies
// in the denormal range, as the x87 does; ternary says which way the first
// rounding went, so no value is rounded twice.
void Subnormalize(Extended& x, int ternary) { mpfr_subnormalize(x.get(), ternary, MPFR_RNDN); }

// The extended real nearest to 10^exponent, from the exact integer.
void SetPowerOfTen(Extended& power, unsigned long exponent)
{
    const int ternary = mpfr_ui_pow_ui(power.get(), 10, exponent, MPFR_RNDN);
    Subnormalize(power, ternary);
}

struct PowerTables {
    std::array<Extended, 32> units;     // 10^0 … 10^31
    std::array<Extended, 16> thirtyTwos;  // 10^(32·j), j = 0 … 15
    std::array<Extended, 10> fiveTwelves;  // 10^(512·k), k = 0 … 9

    PowerTables()
    {
        const ExtendedRange range;
        for (unsigned long i = 0; i < units.size(); ++i)
            SetPowerOfTen(units[i], i);
        for (unsigned long j = 0; j < thirtyTwos.size(); ++j)
            SetPowerOfTen(thirtyTwos[j], 32 * j);
        for (unsigned long k = 0; k < fiveTwelves.size(); ++k)
            SetPowerOfTen(fiveTwelves[k], 512 * k);
    }
};

const PowerTables& Powers()
{
    static const PowerTables tables;
    return tables;
}

// The bits of a finite MPFR value of the extended format, laid out as the
// x87 stores an extended real: 64-bit significand with its explicit leading
// bit, then sign and 15-bit biased exponent.
long double ToLongDouble(const Extended& x, bool negative)
{
    std::uint64_t significand = 0;
    std::uint16_t biasedExponent = 0;
    if (!mpfr_zero_p(x.get())) {
        mpz_t integer;
        mpz_init(integer);
        // x = integer × 2^shift, integer of exactly 64 bits.
        const mpfr_exp_t shift = mpfr_get_z_2exp(integer, x.get());
        if (mpz_sizeinbase(integer, 2) != 64 || mpz_sgn(integer) <= 0)
            std::abort();
        mpz_export(&significand, nullptr, -1, sizeof significand, 0, 0, integer);
        mpz_clear(integer);
        // The value of the bits is significand × 2^(biasedExponent − 16383 − 63),
        // with biasedExponent 0 read as 1 for a denormal.
        const long biased = long(shift) + 16383 + 63;
        if (biased >= 1) {
            if (biased >= 0x7FFF)
                std::abort();
            biasedExponent = std::uint16_t(biased);
        } else {
            const long lost = 1 - biased;  // the bits that fall off a denormal
            if (lost >= 64 || (significand & ((std::uint64_t(1) << lost) - 1)) != 0)
                std::abort();  // not subnormalized
            significand >>= lost;
        }
    }
    const std::uint16_t signAndExponent = std::uint16_t(biasedExponent | (negative ? 0x8000 : 0));
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, sizeof signAndExponent);
    return value;
}

}  // namespace

std::optional<long double> ReferenceDecimalValue(bool negative, std::string_view digits,
                                                 std::int64_t decimalExponent)
{
    const PowerTables& powers = Powers();
    const ExtendedRange range;

    // Leading zeros leave the number zero and are skipped. The digit whose
    // step would make the number infinite, and every digit after it, count
    // only as a power of ten.
    Extended number, next;
    mpfr_set_zero(number.get(), 1);
    const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    std::size_t gathered = 0;
    for (; gathered < significant.size(); ++gathered) {
        Subnormalize(next, mpfr_mul_ui(next.get(), number.get(), 10, MPFR_RNDN));
        Subnormalize(next, mpfr_add_ui(next.get(), next.get(), unsigned(significant[gathered] - '0'), MPFR_RNDN));
        if (mpfr_inf_p(next.get()))
            break;
        mpfr_set(number.get(), next.get(), MPFR_RNDN);
    }
    decimalExponent += std::int64_t(significant.size() - gathered);

    const bool up = decimalExponent > 0;
    const std::uint64_t m = up ? std::uint64_t(decimalExponent) : std::uint64_t(0) - std::uint64_t(decimalExponent);
    auto apply = [&](const Extended& factor) {
        const int ternary = up ? mpfr_mul(number.get(), number.get(), factor.get(), MPFR_RNDN)
                               : mpfr_div(number.get(), number.get(), factor.get(), MPFR_RNDN);
        Subnormalize(number, ternary);
    };
    apply(powers.units[m % 32]);
    apply(powers.thirtyTwos[(m / 32) % 16]);
    const std::uint64_t largest = powers.fiveTwelves.size() - 1;
    std::uint64_t k = m / 512;
    for (; k > largest && !mpfr_zero_p(number.get()); k -= largest)
        apply(powers.fiveTwelves[largest]);
    if (k <= largest)
        apply(powers.fiveTwelves[k]);

    if (mpfr_inf_p(number.get()))
        return std::nullopt;
    return ToLongDouble(number, negative);
}

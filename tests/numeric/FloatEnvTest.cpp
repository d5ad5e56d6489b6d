// The floating-point environment and the checks that turn faults into errors.

#include "ErrorKind.h"
#include "Errors.h"
#include "ExtendedTesting.h"
#include "FloatEnv.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeindex>

namespace {
// Leaves rounding upward and an overflow pending first, so the checks show that the call resets
// both and not merely that nothing was set.
TEST(FloatEnv, SetsExtendedPrecisionRoundToNearestAndClearFlags)
{
    std::fesetround(FE_UPWARD);
    // The volatile operand keeps the multiplication at run time; a product folded by the compiler
    // would leave no overflow flag to clear.
    volatile long double big = LDBL_MAX;
    volatile long double r = big * big;
    (void)r;
    SetFloatingPointEnvironment();
    // The mask keeps bits 8 to 11, precision and rounding control, so the exception masks are not
    // compared here.
    EXPECT_EQ(FpuControlWord() & 0x0F00, 0x0300);  // precision 64 bits, rounding to nearest
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_FALSE(FaultPending());
}

// The rows depend on each raise clearing the flags: if the invalid flag of 0 / 0 stayed, the third
// row would report EInvalidOp instead of EOverflow.
TEST(FloatEnv, TheStatusWordAfterARealOperationRaisesItsFault)
{
    SetFloatingPointEnvironment();
    const struct {
        long double numerator, denominator;
        std::type_index kind;
    } cases[] = {
        {1, 0, typeid(EZeroDivide)},
        {0, 0, typeid(EInvalidOp)},
        {LDBL_MAX, 0.5L, typeid(EOverflow)},
    };
    for (const auto& c : cases) {
        volatile long double n = c.numerator, d = c.denominator;
        // In the last row, dividing LDBL_MAX by 0.5 doubles it, which passes the largest finite
        // value.
        volatile long double r = n / d;
        (void)r;
        try {
            RaiseFloatingPointFault(FpuStatusWord());
            ADD_FAILURE() << "no error for " << static_cast<double>(c.numerator) << " / " << static_cast<double>(c.denominator);
        } catch (const EMathError& e) {
            // typeid on the caught reference gives the thrown class itself, so the base class
            // EMathError would not pass.
            EXPECT_EQ(std::type_index(typeid(e)), c.kind);
        }
        EXPECT_FALSE(FaultPending());
        EXPECT_NO_THROW(RaiseFloatingPointFault(FpuStatusWord()));
    }
}

// The status words are made by hand, and each row drops the fault that won the row before, which
// fixes the order invalid, zero divide, overflow.
TEST(FloatEnv, FirstFaultInPriorityOrder)
{
    const struct {
        unsigned status;
        std::string kind;
    } cases[] = {
        {kFpuInvalid | kFpuZeroDivide | kFpuOverflow, KindOf<EInvalidOp>()},
        {kFpuZeroDivide | kFpuOverflow, KindOf<EZeroDivide>()},
        {kFpuOverflow | 0x20, KindOf<EOverflow>()},
    };
    for (const auto& c : cases) {
        try {
            RaiseFloatingPointFault(c.status);
            ADD_FAILURE() << "no error for status " << c.status;
        } catch (const EMathError& e) {
            EXPECT_EQ(KindOf(e), c.kind);
        }
    }
    // Underflow, denormal operand and inexact are no errors.
    EXPECT_NO_THROW(RaiseFloatingPointFault(0x02 | 0x10 | 0x20));
}

// 24-bit precision, upward rounding, invalid, division by zero and overflow
// unmasked: a setting some library might leave behind.
constexpr std::uint16_t kForeignControlWord = 0x0800 | 0x0040 | 0x0032;

// Results are gathered in locals and checked only after the core setting is back, because the test
// framework would otherwise run with faults unmasked.
TEST(FloatEnv, TheCoreSettingHoldsInsideAndTheCallersComesBack)
{
    // State: the foreign setting, inexact pending.  Action: a sum inside the
    // guard, a nested guard, a fault inside turned into an error.
    // Expected: 64-bit, to-nearest sums inside, the flags cleared there; the
    // foreign control word and the pending flag afterwards.
    SetFloatingPointEnvironment();
    // This quotient, rounded to nearest at 64 bits, is the reference; at 24 bits rounded upward
    // 1/3 has other bits.
    volatile long double third = 1.0L / 3;
    const long double coreThird = third;
    const std::uint16_t foreign = kForeignControlWord;
    // The flags are cleared before the control word is loaded, since a pending fault that becomes
    // unmasked would trap at a later x87 instruction.
    asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
    // Inexact is among the exceptions that the foreign word masks (bit 5 of 0x0032), so raising it
    // only sets the flag.
    std::feraiseexcept(FE_INEXACT);
    // The starting values differ from the expected ones, so a read that did not happen cannot
    // pass.
    std::uint16_t inside = 0, nested = 0, flagsInside = 0xFF, afterNested = 0;
    long double insideThird = 0;
    bool raised = false;
    {
        const TCoreFloatingPoint setting;
        inside = FpuControlWord();
        flagsInside = FpuStatusWord() & kFpuStatusFlags;
        volatile long double one = 1, three = 3;
        insideThird = one / three;
        {
            const TCoreFloatingPoint again;
            nested = FpuControlWord();
        }
        // The inner guard has ended here and must give back the core setting it found, not the
        // foreign one.
        afterNested = FpuControlWord();
        volatile long double zero = 0;
        volatile long double r = one / zero;
        (void)r;
        try {
            RaiseFloatingPointFault(FpuStatusWord());
        } catch (const EZeroDivide&) {
            raised = true;
        }
    }
    // Both words are read before the next call, which would overwrite what the guard restored.
    const std::uint16_t after = FpuControlWord();
    const std::uint16_t flagsAfter = FpuStatusWord() & kFpuStatusFlags;
    SetFloatingPointEnvironment();
    EXPECT_EQ(inside, kCoreControlWord);
    EXPECT_EQ(nested, kCoreControlWord);
    EXPECT_EQ(afterNested, kCoreControlWord);
    EXPECT_EQ(flagsInside, 0);
    EXPECT_TRUE(raised);
    EXPECT_EQ(insideThird, coreThird);
    EXPECT_EQ(after, kForeignControlWord);
    // Equality also shows that the zero divide raised inside did not leak out.
    EXPECT_EQ(flagsAfter, FE_INEXACT);
}

TEST(FloatEnv, CheckedPassesFiniteValuesAndStopsTheOthers)
{
    EXPECT_EQ(Checked(LDBL_MAX), LDBL_MAX);
    EXPECT_EQ(Checked(-LDBL_TRUE_MIN), -LDBL_TRUE_MIN);
    EXPECT_EQ(Checked(DBL_MAX), DBL_MAX);
    volatile long double big = LDBL_MAX;
    EXPECT_THROW(Checked(big + big), EOverflow);
    EXPECT_FALSE(FaultPending());
    EXPECT_THROW(Checked(static_cast<double>(big)), EOverflow);
    EXPECT_FALSE(FaultPending());
    // No operation raises a flag for this infinity or the quiet NaN below, so the value itself
    // must cause the error.
    EXPECT_THROW(Checked(-std::numeric_limits<double>::infinity()), EOverflow);
    EXPECT_THROW(Checked(std::nanl("")), EInvalidOp);
}
}  // namespace

// The process-wide decimal separator that the report lines are written with.
#include "DecimalSeparator.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalSeparatorTest, SetAndRead)
{
    const char before = DecimalSeparator();
    SetDecimalSeparator(',');
    EXPECT_EQ(DecimalSeparator(), ',');
    SetDecimalSeparator('.');
    EXPECT_EQ(DecimalSeparator(), '.');
    SetDecimalSeparator(before);
}

}  // namespace

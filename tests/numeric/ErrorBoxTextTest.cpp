// The error box's text, which the window's box and the batch program's
// reports both show: a full stop after a message whose last character comes
// after '.' in character order.

#include "Errors.h"

#include <gtest/gtest.h>

namespace {
TEST(ErrorBoxText, FullStopWhenTheLastCharacterComesAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"'1,2,3' is not a valid floating point value", "'1,2,3' is not a valid floating point value."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"ends in a comma,", "ends in a comma,"},    // ',' comes before '.'
        {"ends in a minus -", "ends in a minus -"},  // '-' too
        {"ends in a slash /", "ends in a slash /."},  // '/' comes after '.'
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in a quote '", "ends in a quote '"},  // 39 < 46
        {"ends in a blank ", "ends in a blank "},
        {"кириллица", "кириллица."},
        {"ends in an ellipsis …", "ends in an ellipsis …."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}
}  // namespace

// The error box's text, which the window's box and the batch program's
// reports both show: a full stop after a message whose last character comes
// after '.' in character order.

#include "Errors.h"

#include <gtest/gtest.h>

namespace {
// The rule's cases stand in the window's test (PlatformTest.cpp), through
// the QString face of the same function; here, what the batch program's UTF-8
// adds: a character beyond ASCII ends in bytes after '.', as it comes after
// '.' itself.
TEST(ErrorBoxText, Utf8MessagesFollowTheWindowsRule)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Done.", "Done."},
        {"кириллица", "кириллица."},
        {"ends in an ellipsis …", "ends in an ellipsis …."},
        {"ends in a blank ", "ends in a blank "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}
}  // namespace

// The lines and short texts that the scan, the window and the batch program
// share: a minimum's line written and read back, the no-minima line, and
// the short reason a search ended.

#include "FloatEnv.h"
#include "ReportLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
TEST(ReportLines, AMinimumsLine)
{
    SetFloatingPointEnvironment();
    EXPECT_EQ(MinimumLine(1, 0.699704365L, ','), "1-й минимум= 0,6997044");
    EXPECT_EQ(MinimumLine(47746, -6.2831870L, ','), "47746-й минимум= -6,2831870");
    EXPECT_EQ(MinimumLine(3, 10.876695781L, '.'), "3-й минимум= 10.8767000");
    EXPECT_EQ(kNoMinimaLine, "На заданном минимумов нет");
}

TEST(ReportLines, AMinimumsLineReadBack)
{
    // The number in ASCII digits (at most INT_MAX), the words, then an xmin
    // text that is not empty and holds no blank; nothing for another line.
    const struct {
        const char* line;
        std::optional<int> number;
        const char* xText;
    } cases[] = {
        {"1-й минимум= 0,6997044", 1, "0,6997044"},
        {"47746-й минимум= -6,2831870", 47746, "-6,2831870"},
        {"007-й минимум= 1E7", 7, "1E7"},
        {"2147483647-й минимум= x", 2147483647, "x"},
        {"2147483648-й минимум= x", std::nullopt, ""},
        {"99999999999999999999-й минимум= x", std::nullopt, ""},
        {"-й минимум= 0,5", std::nullopt, ""},
        {"x1-й минимум= 0,5", std::nullopt, ""},
        {"1-й минимум=0,5", std::nullopt, ""},
        {"1-й минимум= ", std::nullopt, ""},
        {"1-й минимум= 0,5 ", std::nullopt, ""},
        {"1-й минимум= 0,5\t7", std::nullopt, ""},
        {"1-й минимум= 0,5\r", std::nullopt, ""},
        {"1 -й минимум= 0,5", std::nullopt, ""},
        {"1-й Минимум= 0,5", std::nullopt, ""},
        {"На заданном минимумов нет", std::nullopt, ""},
        {"Поиск остановлен при x = 3,1415930", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string utf8 = c.line;
        const auto read = SplitMinimumLine(std::string_view(utf8));
        // The same line in UTF-16, read from there.
        std::u16string utf16;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                utf16 += static_cast<char16_t>(byte);
                i += 1;
            } else {  // two bytes: every letter here is Cyrillic
                const auto next = static_cast<unsigned char>(utf8[i + 1]);
                utf16 += static_cast<char16_t>(((byte & 0x1F) << 6) | (next & 0x3F));
                i += 2;
            }
        }
        const auto read16 = SplitMinimumLine(std::u16string_view(utf16));
        ASSERT_EQ(read.has_value(), c.number.has_value());
        ASSERT_EQ(read16.has_value(), c.number.has_value());
        if (c.number) {
            EXPECT_EQ(read->number, *c.number);
            EXPECT_EQ(read->xText, c.xText);
            EXPECT_EQ(read16->number, *c.number);
            // xmin's text is ASCII.
            const std::string xText = c.xText;
            EXPECT_EQ(std::u16string(read16->xText), std::u16string(xText.begin(), xText.end()));
        }
    }
}

TEST(ReportLines, WhyASearchEnded)
{
    using golden_section::End;
    EXPECT_EQ(SearchEndReason(End::WidthBelowEps), "ширина скобки стала меньше eps");
    EXPECT_EQ(SearchEndReason(End::Repeat), "состояние поиска повторилось: скобка уже не сужается");
    EXPECT_EQ(SearchEndReason(End::Stall), "1000 проходов подряд без более узкой скобки");
    EXPECT_EQ(SearchEndReason(End::PassCap), "сделано наибольшее число проходов, 100000");
}
}  // namespace

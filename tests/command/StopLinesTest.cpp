// The lines and the message of a stopped run, as the window's list and the
// batch program's reports give them.

#include "FloatEnv.h"
#include "StopLines.h"

#include <gtest/gtest.h>

namespace {
TEST(StopLines, NameWhereTheWalkStoodWithTheSeparatorGiven)
{
    SetFloatingPointEnvironment();
    const struct {
        long double x;
        char separator;
        const char* scan;
        const char* table;
    } cases[] = {
        {3.14159265L, ',', "Поиск остановлен при x = 3,1415930",
         "Построение графика остановлено при x = 3,1415930, поиск не начат"},
        {-0.2L, '.', "Поиск остановлен при x = -0.2000000",
         "Построение графика остановлено при x = -0.2000000, поиск не начат"},
        {12345678.9L, ',', "Поиск остановлен при x = 1,234568E7",
         "Построение графика остановлено при x = 1,234568E7, поиск не начат"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanStoppedLine(c.x, c.separator), c.scan);
        EXPECT_EQ(TableStoppedLine(c.x, c.separator), c.table);
    }
    EXPECT_EQ(kRunStoppedMessage, "Поиск минимумов остановлен.");
}
}  // namespace

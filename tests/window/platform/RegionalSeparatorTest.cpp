// The regional decimal separator: which environment variable names the
// locale, what the C library's locale data gives for it, and which symbols
// can serve as the separator.

#include "RegionalSeparator.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

TEST(RegionalSeparatorTest, FromSymbol)
{
    EXPECT_EQ(DecimalSeparatorFromSymbol(","), ',');
    EXPECT_EQ(DecimalSeparatorFromSymbol("."), '.');
    EXPECT_EQ(DecimalSeparatorFromSymbol("/"), '/');
    // Not a single character, or not one byte of the field texts.
    EXPECT_EQ(DecimalSeparatorFromSymbol(""), '.');
    EXPECT_EQ(DecimalSeparatorFromSymbol(",,"), '.');
    EXPECT_EQ(DecimalSeparatorFromSymbol("\xD9\xAB"), '.');  // U+066B Arabic decimal separator
    EXPECT_EQ(DecimalSeparatorFromSymbol("\xE9"), '.');      // a lone non-ASCII byte
}

using Environment = std::map<std::string, std::string>;

char ReadWith(const Environment& environment)
{
    return ReadRegionalDecimalSeparator([&](const char* variable) -> const char* {
        const auto found = environment.find(variable);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

// Locales that every C library has, and names that none has.
TEST(RegionalSeparatorTest, PointLocalesAndUnknownNames)
{
    EXPECT_EQ(ReadWith({}), '.');
    EXPECT_EQ(ReadWith({{"LANG", "C"}}), '.');
    EXPECT_EQ(ReadWith({{"LANG", "POSIX"}}), '.');
    EXPECT_EQ(ReadWith({{"LANG", "C.UTF-8"}}), '.');
    EXPECT_EQ(ReadWith({{"LC_ALL", "zz_QQ.UTF-8"}}), '.');
    EXPECT_EQ(ReadWith({{"LC_NUMERIC", "no such locale"}}), '.');
    EXPECT_EQ(ReadWith({{"LANG", "../../etc/passwd"}}), '.');
}

// A comma locale, compiled with localedef into a directory of its own and
// found through LOCPATH, so the test depends on no generated system locale.
class RegionalLocaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/goldmin-locales-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        directory_ = pattern;
        Compile("xx_XX.UTF-8", "decimal_point \"<U002C>\"\nthousands_sep \"<U00A0>\"\ngrouping 3;3\n");
        // A decimal symbol of one character but two bytes.
        Compile("yy_YY.UTF-8", "decimal_point \"<U066B>\"\nthousands_sep \"\"\ngrouping -1\n");
        setenv("LOCPATH", directory_.c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        unsetenv("LOCPATH");
        if (!directory_.empty())
            std::filesystem::remove_all(directory_);
    }

    static void Compile(const std::string& name, const std::string& numeric)
    {
        const std::string source = directory_ + "/" + name + ".src";
        std::ofstream(source) << "LC_NUMERIC\n" << numeric << "END LC_NUMERIC\n";
        // -c: the other categories are left undefined on purpose.
        const std::string command =
            "localedef -c -i " + source + " -f UTF-8 " + directory_ + "/" + name + " >/dev/null 2>&1";
        std::system(command.c_str());
    }

    void SetUp() override
    {
        if (!std::filesystem::exists(directory_ + "/xx_XX.UTF-8/LC_NUMERIC") ||
            !std::filesystem::exists(directory_ + "/yy_YY.UTF-8/LC_NUMERIC"))
            GTEST_SKIP() << "localedef could not compile the test locales";
    }

    static inline std::string directory_;
};

TEST_F(RegionalLocaleTest, CommaLocale)
{
    EXPECT_EQ(ReadWith({{"LANG", "xx_XX.UTF-8"}}), ',');
    EXPECT_EQ(ReadWith({{"LC_NUMERIC", "xx_XX.UTF-8"}}), ',');
    EXPECT_EQ(ReadWith({{"LC_ALL", "xx_XX.UTF-8"}}), ',');
}

TEST_F(RegionalLocaleTest, MultiByteSymbolGivesPoint)
{
    EXPECT_EQ(ReadWith({{"LANG", "yy_YY.UTF-8"}}), '.');
}

// The first variable that is set and not empty names the locale, even when
// the C library does not have it.
TEST_F(RegionalLocaleTest, VariablePrecedence)
{
    const std::string comma = "xx_XX.UTF-8";
    EXPECT_EQ(ReadWith({{"LC_ALL", "C"}, {"LC_NUMERIC", comma}, {"LANG", comma}}), '.');
    EXPECT_EQ(ReadWith({{"LC_ALL", "zz_QQ"}, {"LC_NUMERIC", comma}}), '.');
    EXPECT_EQ(ReadWith({{"LC_ALL", ""}, {"LC_NUMERIC", comma}, {"LANG", "C"}}), ',');
    EXPECT_EQ(ReadWith({{"LC_NUMERIC", "C.UTF-8"}, {"LANG", comma}}), '.');
    EXPECT_EQ(ReadWith({{"LC_NUMERIC", ""}, {"LANG", comma}}), ',');
}

// The overload without arguments reads the process's environment, and leaves
// the process's locale alone.
TEST_F(RegionalLocaleTest, ReadsTheProcessEnvironment)
{
    char separator = 0, point = 0;
    {
        ScopedEnvironmentVariable all("LC_ALL", "xx_XX.UTF-8");
        separator = ReadRegionalDecimalSeparator();
        all.Set("C");
        point = ReadRegionalDecimalSeparator();
    }

    EXPECT_EQ(separator, ',');
    EXPECT_EQ(point, '.');
    EXPECT_STREQ(localeconv()->decimal_point, ".");
}

}  // namespace

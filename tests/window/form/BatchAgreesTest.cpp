// The batch program gives, for every variant, what the window gives for the
// same texts: 200 variants drawn like a lab's, each pressed in the window and
// computed by the batch program in the same process; the list's lines, the
// message of a refused or failing run, and the check's summary agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <QPlainTextEdit>
#include <QTest>

#include "Form1Fixture.h"
#include "TruthOverlay.h"
#include "Variant.h"

namespace {

// A number of the interval written as a student would type it: a few
// decimals, the comma as separator.
std::string Written(long double x, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, x);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

// A step or tolerance 10^e with e drawn uniformly from [from, to], written
// with up to three significant digits.
std::string Power(std::mt19937_64& random, double from, double to)
{
    const long double x = std::pow(10.0L, std::uniform_real_distribution<double>(from, to)(random));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3Lg", x);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

class BatchAgreesWithWindow : public Form1Test {};

TEST_F(BatchAgreesWithWindow, TwoHundredVariantsDrawnLikeALabs)
{
    std::mt19937_64 random(20261218);
    TVariantOptions options;
    options.separator = ',';
    options.limitSeconds.reset();
    int refused = 0, listed = 0;
    for (int i = 0; i < 200; ++i) {
        const double length = std::uniform_real_distribution<double>(1, 100)(random);
        const double a = std::uniform_real_distribution<double>(-100, 100 - length)(random);
        TVariantRow row;
        row.line = static_cast<std::size_t>(i) + 1;
        row.name = std::to_string(i + 1);
        row.a = Written(a, 2);
        row.b = Written(a + length, 2);
        row.h = Power(random, -6, std::log10(3.0));
        row.eps = Power(random, -8, -2);
        // Now and then a text the window refuses or cannot convert.
        switch (std::uniform_int_distribution<int>(0, 19)(random)) {
        case 0:
            row.b = row.a;
            break;
        case 1:
            row.h = "0";
            break;
        case 2:
            row.eps = "1,2,3";
            break;
        default:
            break;
        }
        const std::string shown = row.a + "; " + row.b + "; " + row.h + "; " + row.eps;

        // The table step makes a table of a few points, which fails only
        // where the scan fails too.
        setTexts({row.a.c_str(), row.b.c_str(), row.h.c_str(), row.eps.c_str(), "10"});
        const std::vector<Box> boxes = press();
        const TVariantResult batch = RunVariant(row, options);
        if (!boxes.empty()) {
            ++refused;
            ASSERT_EQ(boxes.size(), 1u) << shown;
            QString message = QString::fromStdString(batch.message);
            message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            EXPECT_EQ(boxes[0].text, message) << shown;
            EXPECT_NE(batch.status, TVariantStatus::computed) << shown;
            continue;
        }
        ++listed;
        ASSERT_EQ(batch.status, TVariantStatus::computed) << shown << ": " << batch.message;
        QStringList lines;
        for (const TVariantLine& line : batch.lines)
            lines << QString::fromStdString(line.text);
        EXPECT_EQ(MemoLines(*form), lines) << shown;
        // The check's sentence, once the window's check has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!form->Truth->running(), 120000);
        EXPECT_EQ(form->Truth->summaryText(), QString::fromStdString(batch.summary)) << shown;
    }
    // The draw holds both kinds.
    EXPECT_GT(refused, 0);
    EXPECT_GT(listed, 100);
}

}  // namespace

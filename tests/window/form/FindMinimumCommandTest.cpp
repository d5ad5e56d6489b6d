// The find-minimum command through the real window: the start texts, every
// failure and its message, pasted and edge texts, the separator, the largest
// tables, and the floating-point setting a press computes in.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTest>

#include "Chart.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "FloatEnv.h"
#include "Form1Fixture.h"
#include "Unit1.h"

namespace {

// ---- The find-minimum command ---------------------------------------------------

TEST_F(Form1Test, StartTextsGiveTheGraphAndThreeMinima)
{
    // Action: press Button1 with the start texts.  Expected: 119 points from
    // (0.2, f(0.2)) to about (12, 68.871); the three report lines.
    EXPECT_TRUE(press().empty());
    const auto points = SeriesPoints(*form);
    ASSERT_EQ(points.size(), 119u);
    EXPECT_EQ(points.front().x, 0.2);
    EXPECT_EQ(points.back().x, 12.0);
    EXPECT_NEAR(points.back().y, 68.871, 0.001);
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_LT(points[i - 1].x, points[i].x);
    EXPECT_EQ(points, TablePoints(QStringLiteral("0,2"), QStringLiteral("12"), QStringLiteral("0,1")));
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0,6997044"), Text("2-й минимум= 6,2464850"),
                                             Text("3-й минимум= 10,8767000")}));
    EXPECT_NEAR(form->Chart1->xAxis->range().lower, 0.2 - kChartMargin * 11.8, 1e-12);
}

TEST_F(Form1Test, MemoTakesTypingAndTheNextRunEmptiesIt)
{
    // State: a run done.  Action: type into Memo1, including C, then run
    // again.  Expected: the typing shows; the run leaves only its lines.
    ASSERT_TRUE(press().empty());
    form->Memo1->setFocus();
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo1, QStringLiteral(" cc"));
    EXPECT_TRUE(form->Memo1->toPlainText().endsWith(QStringLiteral(" cc")));
    EXPECT_TRUE(form->isVisible());  // C in the list types, it does not close
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

struct FailureRow {
    const char* situation;
    std::vector<const char*> texts;  // Edit1..Edit5, nullptr keeps the start text
    std::vector<const char*> boxes;  // the texts shown, in order
    QMessageBox::Icon icon;          // of the box
    enum { Unchanged, Table } series;
    enum { Kept, Emptied } memo;
    const char* firstLine;  // Emptied: the lines after the run start with this, nullptr for none
    Qt::Key closeBy = Qt::Key_Return;  // the key that closes each box
};

TEST_F(Form1Test, FailureTable)
{
    // State: a run with the start texts done (119 points, three lines).
    // Action: new texts, press.  Expected: the boxes of the row; the chart
    // as before, or the points the table makes up to its failure; the list
    // as before, or emptied and refilled up to the failure. A step that
    // cannot move x, a list of more than 5,000,000 minima, or a table too
    // large, is refused before anything is cleared: one program message, chart and list as before.
    const FailureRow rows[] = {
        {"Edit3 empty", {nullptr, nullptr, ""}, {kEmptyField}, QMessageBox::NoIcon, FailureRow::Unchanged,
         FailureRow::Kept, nullptr},
        {"several empty: one box", {"", nullptr, nullptr, "", ""}, {kEmptyField}, QMessageBox::NoIcon,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"blanks only are not empty", {" "}, {"' ' is not a valid floating point value."}, QMessageBox::Critical,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"Edit1 '-'", {"-"}, {"'-' is not a valid floating point value."}, QMessageBox::Critical,
         FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"first failing text reported", {"1,2,3", "--4"}, {"'1,2,3' is not a valid floating point value."},
         QMessageBox::Critical, FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"Edit4 fails", {nullptr, nullptr, nullptr, "1e5000"}, {"'1e5000' is not a valid floating point value."},
         QMessageBox::Critical, FailureRow::Unchanged, FailureRow::Kept, nullptr},
        {"equal ends", {"5", "5"}, {kInterval}, QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept,
         nullptr},
        {"end below start", {"5", "4"}, {kInterval}, QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept,
         nullptr},
        {"conversions before the interval test", {"5", "4", "1,2,3"},
         {"'1,2,3' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Unchanged,
         FailureRow::Kept, nullptr},
        {"table fails at a", {"0", "1"}, {"Floating point division by zero."}, QMessageBox::Critical,
         FailureRow::Table, FailureRow::Kept, nullptr},
        {"table fails at x = 0", {"-1", "1", nullptr, nullptr, "0,5"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Kept, nullptr},
        {"table overflows doubles", {"700", "800", nullptr, nullptr, "10"}, {"Floating point overflow."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Kept, nullptr},
        {"Edit5 does not convert: one point", {nullptr, nullptr, nullptr, nullptr, "1,2,3"},
         {"'1,2,3' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Table,
         FailureRow::Kept, nullptr},
        {"Edit5 with a letter pasted", {nullptr, nullptr, nullptr, nullptr, "0,1x"},
         {"'0,1x' is not a valid floating point value."}, QMessageBox::Critical, FailureRow::Table,
         FailureRow::Kept, nullptr},
        {"scan fails at its first centre (a = h)", {"0,001", nullptr, "0,001"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Emptied, nullptr},
        {"scan fails after a minimum", {"-7", "1", "0,5", nullptr, "0,3"}, {"Floating point division by zero."},
         QMessageBox::Critical, FailureRow::Table, FailureRow::Emptied, "1-й минимум= -6,28"},
        // Steps that would never end, refused before anything is cleared;
        // each box closed by Escape.
        {"h = 0", {nullptr, nullptr, "0"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h = ','", {nullptr, nullptr, ","}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h negative (pasted)", {nullptr, nullptr, "-0,001"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h below the spacing of reals at a", {"1000000", "1000001", "0,00000000000000000001"}, {kSearchStepTooSmall},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"h checked before Edit5 converts", {nullptr, nullptr, "0", nullptr, "abc"}, {kSearchStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step 0", {nullptr, nullptr, nullptr, nullptr, "0"}, {kTableStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step ','", {nullptr, nullptr, nullptr, nullptr, ","}, {kTableStepNotPositive},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table step below the spacing at b",
         {"1000000", "1000001", "0,5", nullptr, "0,00000000000000000001"}, {kTableStepTooSmall},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"table of more than a million points", {nullptr, nullptr, nullptr, nullptr, "0,00001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        // The table goes on to b + 1e-10, far past b, one unit in the last
        // place at a time: some 9.2e8 points (this froze the window).
        {"a table far past b",
         {"1", "1,00000000000001", nullptr, nullptr, "0,0000000000000000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"a table of 1,100,403 points", {"1", "1,00000000001", nullptr, nullptr, "0,0000000000000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"a table of 1,000,001 points", {"1", "2", nullptr, nullptr, "0,000001"}, {kTableTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        // Far left a minimum every 2 pi: lists that would fill the memory.
        {"[-2^63; -1], h = 1: some 1.5e18 minima, the list before the table",
         {"-9223372036854775808", "-1", "1"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"[-31500000; -1], h = 1: 5,013,380 minima", {"-31500000", "-1", "1", nullptr, "100000"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
        {"[-40000000; -1], h = 2: 6,366,198 minima", {"-40000000", "-1", "2", nullptr, "100000"}, {kListTooLarge},
         QMessageBox::NoIcon, FailureRow::Unchanged, FailureRow::Kept, nullptr, Qt::Key_Escape},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.situation);
        ASSERT_NO_FATAL_FAILURE(openFreshForm());
        ASSERT_TRUE(press().empty());
        const auto pointsBefore = SeriesPoints(*form);
        const QStringList linesBefore = MemoLines(*form);
        ASSERT_EQ(pointsBefore.size(), 119u);

        setTexts(row.texts);
        const auto boxes = press(row.closeBy);

        ASSERT_EQ(boxes.size(), row.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, Text(row.boxes[i]));
            EXPECT_EQ(boxes[i].icon, row.icon);
        }
        if (row.series == FailureRow::Unchanged) {
            EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        } else {
            const auto expected = TablePoints(form->Edit1->text(), form->Edit2->text(), form->Edit5->text());
            EXPECT_EQ(SeriesPoints(*form), expected);
        }
        if (row.memo == FailureRow::Kept) {
            EXPECT_EQ(MemoLines(*form), linesBefore);
        } else if (row.firstLine == nullptr) {
            EXPECT_TRUE(MemoLines(*form).isEmpty());
        } else {
            ASSERT_EQ(MemoLines(*form).size(), 1);
            EXPECT_TRUE(MemoLines(*form)[0].startsWith(Text(row.firstLine))) << MemoLines(*form)[0].toStdString();
        }

        // After the failure a press with the start texts gives what a fresh
        // start gives.
        setTexts({"0,2", "12", "0,001", "0,00001", "0,1"});
        ASSERT_TRUE(press().empty());
        EXPECT_EQ(SeriesPoints(*form), pointsBefore);
        EXPECT_EQ(MemoLines(*form), linesBefore);
    }
}

TEST_F(Form1Test, APastedTextIsTakenWholeHoweverLong)
{
    // State: on the clipboard "12", 40,000 blanks and a letter.  Action: Tab
    // into Edit2 (its text selected), Shift+Insert (the paste key, which
    // types no character), press.  Expected: the field holds the whole text;
    // the error box names it whole; chart and list as before.
    const QString pasted = QStringLiteral("12") + QString(40000, QLatin1Char(' ')) + QStringLiteral("x");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_TRUE(BoxesDuring([&] { QTest::keyClick(form->Edit2, Qt::Key_Insert, Qt::ShiftModifier); }).empty());
    EXPECT_EQ(form->Edit2->text().size(), pasted.size());
    EXPECT_TRUE(form->Edit2->text() == pasted);

    const auto boxes = press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == QLatin1Char('\'') + pasted + Text("' is not a valid floating point value."))
        << boxes[0].text.left(40).toStdString() << "… (" << boxes[0].text.size() << " characters)";
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(Form1Test, EdgeCountsOfTheTable)
{
    // Action: runs whose table step gives one and two points.  Expected: the
    // chart holds exactly those.
    setTexts({nullptr, nullptr, nullptr, nullptr, "12"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(SeriesPoints(*form).size(), 1u);
    EXPECT_EQ(SeriesPoints(*form)[0].x, 0.2);
    setTexts({nullptr, nullptr, nullptr, nullptr, "11,8"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(SeriesPoints(*form).size(), 2u);
    EXPECT_EQ(SeriesPoints(*form)[1].x, 12.0);
}

TEST_F(Form1Test, FullStopSeparator)
{
    // State: the user's separator is ".".  Action: press with the start
    // texts, then with texts written with ".".  Expected: the error box for
    // "0,2" and nothing changed; then a run whose lines use ".".
    SetDecimalSeparator('.');
    const auto boxes = press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("'0,2' is not a valid floating point value."));
    EXPECT_EQ(form->Series1->dataCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

    setTexts({"0.2", "12", "0.001", "0.00001", "0.1"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 119);
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0.6997044"), Text("2-й минимум= 6.2464850"),
                                             Text("3-й минимум= 10.8767000")}));
}

TEST_F(Form1Test, ToleranceZeroAndTheLargestTableStillRun)
{
    // Action: eps = 0; then a table of 118,001 points.  Expected: both end,
    // with their minima.
    setTexts({"0,6", "0,8", "0,01", "0"});
    ASSERT_TRUE(press().empty());
    ASSERT_EQ(MemoLines(*form).size(), 1);
    EXPECT_TRUE(MemoLines(*form)[0].startsWith(Text("1-й минимум= 0,6997"))) << MemoLines(*form)[0].toStdString();

    setTexts({"0,2", "12", "0,001", "0,00001", "0,0001"});
    ASSERT_TRUE(press().empty());
    EXPECT_EQ(form->Series1->dataCount(), 118001);
    EXPECT_EQ(MemoLines(*form).size(), 3);
}

TEST_F(Form1Test, AMillionPointsRunAndTheTableStopsThere)
{
    // Action: a table of exactly 1,000,000 points.  Expected: it runs, and
    // the chart holds them all (a progress dialog may show on a slow
    // machine and is left to finish).
    setTexts({"1", "1,999999", nullptr, nullptr, "0,000001"});
    onProgress = [](QProgressDialog*) {};
    const auto boxes = press();
    onProgress = nullptr;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Series1->dataCount(), 1000000);
    EXPECT_NEAR(SeriesPoints(*form).back().x, 1.999999, 1e-12);
}

// 24-bit precision, upward rounding, invalid, division by zero and overflow
// unmasked: a setting some library might leave behind.
constexpr std::uint16_t kForeignControlWord = 0x0800 | 0x0040 | 0x0032;

TEST_F(Form1Test, APressComputesInTheCoresSettingWhateverTheThreadHad)
{
    // State: the foreign setting, and upward rounding for SSE too.
    // Action: press with the start texts; then with Edit1 "0".  Expected:
    // the three lines and 119 points of the core's setting; the error box
    // for the division by zero (no trap); the foreign setting still there
    // after each press.
    const std::uint16_t foreign = kForeignControlWord;
    const auto pressInForeignSetting = [&] {
        asm volatile("fnclex\n\tfldcw %0" ::"m"(foreign));
        std::fesetround(FE_UPWARD);
        const auto boxes = press();
        const std::uint16_t control = FpuControlWord();
        const int rounding = std::fegetround();
        SetFloatingPointEnvironment();
        EXPECT_EQ(control, foreign);
        EXPECT_EQ(rounding, FE_UPWARD);
        return boxes;
    };
    EXPECT_TRUE(pressInForeignSetting().empty());
    EXPECT_EQ(MemoLines(*form), (QStringList{Text("1-й минимум= 0,6997044"), Text("2-й минимум= 6,2464850"),
                                             Text("3-й минимум= 10,8767000")}));
    EXPECT_EQ(SeriesPoints(*form), TablePoints(QStringLiteral("0,2"), QStringLiteral("12"), QStringLiteral("0,1")));

    setTexts({"0", "1"});
    const auto boxes = pressInForeignSetting();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("Floating point division by zero."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

}  // namespace

// The batch program: reading its files, its reports against the reports kept
// in data/, the students' answers, and its exit statuses.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Answers.h"
#include "BatchMain.h"
#include "BatchRun.h"
#include "DecimalSeparator.h"
#include "Variant.h"
#include "VariantFile.h"

namespace {
const std::string kData = GOLDMIN_BATCH_DATA;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome Batch(std::vector<std::string> arguments, const std::string& input = {})
{
    arguments.insert(arguments.begin(), "goldmin-batch");
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status = BatchMain(arguments, in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Reports are kept beside the tests; GOLDMIN_WRITE_BATCH_REPORTS=1 writes
// them anew (to be read and checked by eye before they are committed).
void ExpectReport(const std::string& report, const std::string& file)
{
    if (const char* write = std::getenv("GOLDMIN_WRITE_BATCH_REPORTS"); write != nullptr && *write == '1') {
        std::ofstream(kData + "/" + file, std::ios::binary) << report;
        return;
    }
    EXPECT_EQ(report, FileText(kData + "/" + file)) << "the report differs from data/" << file;
}

TEST(BatchFile, ByteOrderMarkCrlfAndTrailingEmptyLineAreReadAsTheirRows)
{
    std::istringstream in("\xEF\xBB\xBF" "0,2;12;0,001;0,00001\r\n-1;1;0,1;0,00001\r\n\r\n");
    const std::vector<TVariantRow> rows = ReadVariants(in, ',');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].a, "0,2");  // no mark left before it
    EXPECT_EQ(rows[0].eps, "0,00001");  // no carriage return after it
    EXPECT_EQ(rows[0].name, "1");
    EXPECT_EQ(rows[1].a, "-1");
    EXPECT_EQ(rows[1].line, 2u);
    EXPECT_FALSE(rows[0].malformed);
    EXPECT_FALSE(rows[1].malformed);
}

TEST(BatchFile, TheFirstRowDecidesNamesAndAHeaderIsLeftOut)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;      // of the rows read
        std::vector<bool> malformed;
    };
    const Case cases[] = {
        {"a;b;h;eps\n1;2;0,1;0,1\n", {"2"}, {false}},
        {"имя;a;b;h;eps\nx;1;2;0,1;0,1\n", {"x"}, {false}},
        // The header's numbers do not convert; a first row that does is data.
        {"1;2;0,1;0,1\n", {"1"}, {false}},
        // Named file: four fields are too few.
        {"x;1;2;0,1;0,1\ny;1;2;3\n", {"x", "2"}, {false, true}},
        // Unnamed file: five are too many; three are too few in any file.
        {"1;2;0,1;0,1\nx;1;2;0,1;0,1\n1;2;3\n", {"1", "2", "3"}, {false, true, true}},
        // A first row of neither count leaves the choice to the next.
        {"1;2\nx;1;2;0,1;0,1\n", {"1", "x"}, {true, false}},
        // An empty name: the line number names the variant.
        {";1;2;0,1;0,1\n", {"1"}, {false}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        const std::vector<TVariantRow> rows = ReadVariants(in, ',');
        ASSERT_EQ(rows.size(), c.names.size()) << c.text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, c.names[i]) << c.text;
            EXPECT_EQ(rows[i].malformed.has_value(), c.malformed[i]) << c.text;
        }
    }
}

TEST(BatchFile, AMalformedRowNamesItsLine)
{
    std::istringstream in("x;1;2;0,1;0,1\n\ny;1;2;3\n");
    const std::vector<TVariantRow> rows = ReadVariants(in, ',');
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[1].malformed);
    EXPECT_EQ(*rows[1].malformed, "Строка 3: полей 4, а нужно 5 (имя; a; b; h; eps)");
}

TEST(BatchReport, CsvAndJsonAreTheReportsKept)
{
    const std::string variants = kData + "/variants.csv";
    const Outcome csv = Batch({"--decimal-separator", ",", variants});
    EXPECT_EQ(csv.status, 1);  // refused rows among them
    ExpectReport(csv.out, "variants.report.csv");
    const Outcome json = Batch({"--decimal-separator", ",", "--json", variants});
    EXPECT_EQ(json.status, 1);
    ExpectReport(json.out, "variants.report.json");
    EXPECT_NE(csv.err.find("Строка 8: полей 4"), std::string::npos) << csv.err;
}

TEST(BatchReport, PassesAreTheTracesOwnAndEndWithTheirReason)
{
    const Outcome outcome = Batch({"--decimal-separator", ",", "--passes"}, "0,2;12;0,001;0,00001\n");
    EXPECT_EQ(outcome.status, 0);
    ExpectReport(outcome.out, "start.passes.csv");
    // Twelve passes each after the start, and the end after them.
    std::size_t passRows = 0, ends = 0;
    std::istringstream lines(outcome.out);
    std::string header;
    std::getline(lines, header);
    for (std::string line; std::getline(lines, line);) {
        passRows += line.find(";проход;") != std::string::npos;
        ends += line.find(";конец поиска;") != std::string::npos;
    }
    EXPECT_EQ(passRows, 3u * (1 + 12 + 1));
    EXPECT_EQ(ends, 3u);
}

TEST(BatchReport, ADecimalPointPartsFieldsByCommas)
{
    const Outcome outcome = Batch({"--decimal-separator", "."}, "0.2;12;0.001;0.00001\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("1,0.2,12,0.001,0.00001,строка,1,1-й минимум= 0.6997044,найден,"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find(",проверка,,Найдены все 3 минимума f на [0.2; 12],"), std::string::npos) << outcome.out;
}

TEST(BatchAnswers, RightMissingAndExtraAnswersAndTheirMarks)
{
    SetDecimalSeparator(',');
    const Outcome outcome =
        Batch({"--decimal-separator", ",", "--answers", kData + "/answers.csv", kData + "/class.csv"});
    EXPECT_EQ(outcome.status, 1);  // В4 is refused
    ExpectReport(outcome.out, "class.answers.csv");
    EXPECT_NE(outcome.err.find("варианта «В5» нет"), std::string::npos) << outcome.err;

    // The rule, on one list: the start texts' three lines.
    TVariantRow row;
    row.name = "В";
    row.a = "0,2", row.b = "12", row.h = "0,001", row.eps = "0,00001";
    TVariantOptions options;
    const TVariantResult variant = RunVariant(row, options);
    ASSERT_EQ(variant.minima, 3);
    struct Case {
        std::vector<std::string> answers;
        std::vector<int> matched;  // the line each answer matches, 0 for none
        std::vector<int> lacking;
        int mark;
    };
    const Case cases[] = {
        {{"0,6997044", "6,2464850", "10,8767000"}, {1, 2, 3}, {}, 5},
        // The same numbers written shorter, in another order.
        {{"10,8767", "0,6997044", "6,246485"}, {3, 1, 2}, {}, 5},
        // A digit the list does not show decides nothing (it shows seven
        // significant ones, the last 0 of 6,2464850 only fills); one it
        // shows does.
        {{"0,69970444", "6,2464851", "10,87671"}, {1, 2, 0}, {3}, 3},
        {{"0,6997045", "6,246486", "10,8767"}, {0, 0, 3}, {1, 2}, 2},
        {{"0,6997044"}, {1}, {2, 3}, 3},
        {{"0,6997044", "0,6997044", "6,2464850", "10,8767000"}, {1, 0, 2, 3}, {}, 4},
        {{"x", "6,2464850", "10,8767000", "0,6997044"}, {0, 2, 3, 1}, {}, 4},
        {{}, {}, {1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        const TAnswerCheck check = CheckAnswers("В", c.answers, &variant, ',');
        std::vector<int> matched;
        for (const TAnswerMatch& m : check.answers)
            matched.push_back(m.line);
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(check.lacking, c.lacking);
        EXPECT_EQ(check.mark, c.mark);
    }
}

TEST(BatchExit, StatusesTellWhatWentWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {{"--decimal-separator", ","}, "0,2;12;0,001;0,00001\n", 0},
        {{"--decimal-separator", ",", "-"}, "0,2;12;0,001;0,00001\n", 0},
        {{"--decimal-separator", ","}, "", 0},  // no variant at all: none failed
        {{"--decimal-separator", ","}, "0,2;12;0,001;0,00001\n5;4;1;1\n", 1},
        {{"--decimal-separator", ","}, "1;2\n", 1},
        {{"--decimal-separator", ","}, "0;1;0,1;0,1\n", 1},  // f fails at x = 0
        {{"--no-such-option"}, "", 2},
        {{"--decimal-separator", ";"}, "", 2},
        {{"--decimal-separator", "ab"}, "", 2},
        {{"--decimal-separator", "5"}, "", 2},
        {{kData + "/no-such-file.csv"}, "", 2},
        {{kData}, "", 2},  // a folder
        {{"--answers", kData + "/no-such-file.csv"}, "1;2;0,1;0,1\n", 2},
        {{"a.csv", "b.csv"}, "", 2},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Batch(c.arguments, c.input);
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(outcome.status, c.status) << shown << "\n" << outcome.err;
        if (c.status == 2) {
            EXPECT_NE(outcome.err.find("goldmin-batch: "), std::string::npos) << shown;
        }
    }
}

TEST(BatchExit, HelpIsInRussianAndSucceeds)
{
    const Outcome outcome = Batch({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Использование: goldmin-batch"), std::string::npos);
    EXPECT_NE(outcome.out.find("--answers"), std::string::npos);
}

TEST(BatchRun, AVariantOverTheLimitIsSkippedAndSaysSo)
{
    TVariantRow row;
    row.a = "0,2", row.b = "12", row.h = "0,001", row.eps = "0,00001";
    TVariantOptions options;
    options.limitSeconds = 0;
    const TVariantResult skipped = RunVariant(row, options);
    EXPECT_EQ(skipped.status, TVariantStatus::tooLong);
    EXPECT_EQ(skipped.message.rfind("Вариант пропущен: расчёт занял бы около ", 0), 0u) << skipped.message;
    EXPECT_TRUE(skipped.lines.empty());
    options.limitSeconds.reset();
    EXPECT_EQ(RunVariant(row, options).status, TVariantStatus::computed);
}

TEST(BatchRun, AnInterruptLeavesOutWhatHadNotBegun)
{
    std::vector<TVariantRow> rows(50);
    for (TVariantRow& row : rows)
        row.a = "0,2", row.b = "12", row.h = "0,001", row.eps = "0,00001";
    std::atomic<bool> interrupt{false};
    TVariantOptions options;
    options.interrupt = &interrupt;
    // Interrupted after the tenth variant is done: the rest are not begun,
    // or stop with the stop line; each one written is whole.
    const std::vector<TVariantResult> results = RunVariants(rows, options, [&](std::size_t done) {
        if (done == 10)
            interrupt = true;
    });
    EXPECT_GE(results.size(), 10u);
    EXPECT_LT(results.size(), rows.size());
    for (const TVariantResult& result : results) {
        if (result.status == TVariantStatus::stopped) {
            EXPECT_EQ(result.message.rfind("Поиск остановлен при x = ", 0), 0u);
        } else {
            EXPECT_EQ(result.status, TVariantStatus::computed);
            EXPECT_EQ(result.lines.size(), 3u);
            // A check under way when the interrupt came is cancelled.
            EXPECT_TRUE(result.summary == "Найдены все 3 минимума f на [0,2; 12]" ||
                        result.summary == "Проверка не завершена: отменена")
                << result.summary;
        }
    }
}
}  // namespace

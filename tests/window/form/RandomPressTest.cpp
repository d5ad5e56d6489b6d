// Presses of the find-minimum button with texts drawn at random from the
// numbers that make trouble: tiny and huge magnitudes, intervals one unit in
// the last place wide, steps near the spacing of the reals, zeros of both
// signs, denormals, texts that are no numbers. Every press must end: in a
// result, a message or the error box, or in the progress dialog, which the
// test cancels; and the chart never holds more than its bound of points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <set>
#include <vector>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include "Button.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "ModalWatchdog.h"
#include "TablePoints.h"
#include "Unit1.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The texts of the grammar, for the five fields of one press.
class PressTexts {
public:
    explicit PressTexts(std::uint64_t seed) : random_(seed) {}

    std::vector<QString> Next()
    {
        const long double a = Magnitude() * (Chance(0.3) ? -1 : 1);
        std::vector<QString> texts(5);
        switch (Pick(5)) {
        case 0:  // everything on its own
            for (QString& text : texts)
                text = AnyText();
            break;
        case 1: {  // an interval one or two units in the last place wide
            const long double b = std::nextafter(Chance(0.5) ? a : std::nextafter(a, HUGE_VALL), HUGE_VALL);
            texts = {Written(a), Written(b), NearSpacing(b), AnyText(), NearSpacing(b)};
            break;
        }
        case 2: {  // steps near the spacing of the reals at the interval's ends
            const long double b = a + std::fabs(a) * std::pow(10.0L, -Uniform(0, 18));
            texts = {Written(a), Written(b), NearSpacing(b), Tolerance(), NearSpacing(b)};
            break;
        }
        case 3: {  // many periods of the cosine, many minima to narrow
            const long double from = -std::pow(10.0L, Uniform(2, 5));
            texts = {Written(from), Written(from + std::pow(10.0L, Uniform(2, 5))), Written(std::pow(10.0L, Uniform(-1, 1))),
                     Tolerance(), Written(std::pow(10.0L, Uniform(1, 3)))};
            break;
        }
        default: {  // an ordinary interval with steps of any size
            const long double b = a + std::pow(10.0L, Uniform(-3, 3));
            texts = {Written(a), Written(b), Step(b - a), Tolerance(), Step(b - a)};
            break;
        }
        }
        // Now and then one field spoiled.
        if (Chance(0.1))
            texts[Pick(5)] = BadText();
        return texts;
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    long double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    // Mostly ordinary sizes, sometimes far out.
    long double Magnitude()
    {
        if (Chance(0.8))
            return std::pow(10.0L, Uniform(-3, 3));
        return std::pow(10.0L, Uniform(-4000, 4000));
    }

    // The real written with 21 significant digits and a comma.
    static QString Written(long double x)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.20Le", x);
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(','));
    }

    // A step around the spacing of the reals at x: from below half of it to
    // some thousand times it.
    QString NearSpacing(long double x)
    {
        const long double gap = std::nextafter(std::fabs(x), HUGE_VALL) - std::fabs(x);
        static const long double factors[] = {0.3L, 0.5L, 0.5000001L, 0.7L, 1, 1.5L, 2, 1000, 1e6L, 1e9L};
        return Written(gap * factors[Pick(10)]);
    }

    QString Step(long double width)
    {
        return Written(width * std::pow(10.0L, Uniform(-8, 1)));
    }

    QString Tolerance()
    {
        static const char* const fixed[] = {"0", "0,00001", "1e-30", "-1", "1e-4940", "100"};
        if (Chance(0.5))
            return Text(fixed[Pick(6)]);
        return Written(std::pow(10.0L, Uniform(-20, 0)));
    }

    QString AnyText()
    {
        static const char* const special[] = {
            "0",       "-0",       ",",           "-,",      "0,0",       "+0",      "1e-4950", "-1e-4940",
            "1e-5000", "1e4932",   "-1,1e4932",   "0,2",     "12",        "0,001",   "0,00001", "0,1",
            "1",       "-1",       "700",         "800",     "1e-103",    "1e-110",  "-7",      "1e19",
        };
        if (Chance(0.15))
            return BadText();
        if (Chance(0.5))
            return Text(special[Pick(24)]);
        return Written(Magnitude() * (Chance(0.3) ? -1 : 1));
    }

    QString BadText()
    {
        static const char* const bad[] = {"", " ", "abc", "1,2,3", "--1", "1.5", "e5", "1e5000", "\t1", "2e4932", "1-"};
        if (Chance(0.1))
            return QString(1000, QLatin1Char('9'));
        return Text(bad[Pick(11)]);
    }

    std::mt19937_64 random_;
};

// The texts a press may show in a box: the program's messages, and the
// errors of conversion and arithmetic.
bool KnownMessage(const QString& text)
{
    static const std::set<QString> messages = {
        Text("Ошибка ввода данных!\nВсе поля должны быть заполнены!"),
        Text("Ошибка ввода данных!\nИнтервал задан неправильно!"),
        Text("Ошибка ввода данных!\nШаг поиска должен быть больше нуля!"),
        Text("Ошибка ввода данных!\nШаг поиска слишком мал для этого интервала!"),
        Text("Ошибка ввода данных!\nШаг таблицы должен быть больше нуля!"),
        Text("Ошибка ввода данных!\nШаг таблицы слишком мал для этого интервала!"),
        Text("Ошибка ввода данных!\nШаг таблицы слишком мал: в графике было бы больше 1000000 точек!"),
        Text("Поиск минимумов остановлен."),
    };
    return messages.count(text) != 0;
}

bool KnownError(const QString& text)
{
    return text == Text("Floating point division by zero.") || text == Text("Floating point overflow.") ||
           text == Text("Invalid floating point operation.") ||
           (text.endsWith(Text("' is not a valid floating point value.")) && text.startsWith(QLatin1Char('\'')));
}

// The processor time this thread has spent, in seconds: what a press costs,
// however busy the machine is with other work.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(RandomPresses, EveryPressEndsAndTheChartStaysBounded)
{
    // State: one window.  Action: 300 presses with texts of the grammar; a
    // progress dialog is cancelled as soon as it is seen.  Expected: each
    // press ends with nothing, one known message, one known error, or the
    // dialog and then the cancel message (or the run's own ending); the
    // dialog is seen soon after the press; a press without it costs at most
    // a second or two of processor time; the chart never holds more than a
    // million points.
    SetDecimalSeparator(',');
    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TEdit* edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5};

    PressTexts grammar(20261216);
    int results = 0, messages = 0, errors = 0, dialogs = 0;
    for (int press = 0; press < 300; ++press) {
        // Whether a random press is long enough for the dialog depends on the
        // machine; every hundredth press is long on any machine (1.6 million
        // minima, each narrowed to the spacing of the reals), so that a
        // cancelled run always comes between the others.
        // (The grammar draws its texts all the same, so that the other
        // presses stay what they were.)
        const bool surelyLong = press % 100 == 50;
        std::vector<QString> texts = grammar.Next();
        if (surelyLong)
            texts = {Text("-10000000"), Text("-1"), Text("1"), Text("0"), Text("1000")};
        for (int i = 0; i < 5; ++i)
            edits[i]->setText(texts[i]);
        SCOPED_TRACE(::testing::Message() << "press " << press << ": '" << texts[0].toStdString() << "' '"
                                          << texts[1].toStdString() << "' '" << texts[2].toStdString() << "' '"
                                          << texts[3].toStdString() << "' '" << texts[4].toStdString() << "'");

        QElapsedTimer sincePress;
        qint64 dialogAfter = -1;
        onProgress = [&](QProgressDialog* dialog) {
            if (dialogAfter < 0) {
                dialogAfter = sincePress.elapsed();
                dialog->cancel();
            }
        };
        const double startSeconds = ThreadSeconds();
        sincePress.start();
        const auto boxes = BoxesDuring([&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
        const double spent = ThreadSeconds() - startSeconds;
        onProgress = nullptr;

        // Memory stays bounded: the chart holds at most the bound's points.
        ASSERT_LE(form.Series1->dataCount(), static_cast<int>(kMaxTablePoints));
        ASSERT_LE(boxes.size(), 1u);
        if (!boxes.empty()) {
            const Box& box = boxes[0];
            if (box.icon == QMessageBox::Critical) {
                EXPECT_TRUE(KnownError(box.text)) << box.text.toStdString();
                ++errors;
            } else {
                EXPECT_TRUE(KnownMessage(box.text)) << box.text.toStdString();
                if (box.text == Text("Поиск минимумов остановлен.")) {
                    EXPECT_GE(dialogAfter, 0);  // only a run with the dialog is cancelled
                }
                ++messages;
            }
        } else {
            // A run that ended: the list holds its lines or the no-minima line.
            EXPECT_FALSE(form.Memo1->toPlainText().isEmpty());
            ++results;
        }
        if (surelyLong) {
            EXPECT_GE(dialogAfter, 0) << "a run of 1.6 million minima showed no progress dialog";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, Text("Поиск минимумов остановлен."));
        }
        if (dialogAfter >= 0) {
            // Shown at the start of the run: a generous bound, for a busy
            // machine, on "at once".
            EXPECT_LT(dialogAfter, 5000);
            ++dialogs;
        } else {
            // Without a dialog a press is short; processor time, not the
            // clock, so that other work on the machine does not count.
            EXPECT_LT(spent, 2.0) << "a press without a progress dialog took " << spent << " s";
        }
    }
    // The grammar reaches every ending.
    EXPECT_GT(results, 20);
    EXPECT_GT(messages, 20);
    EXPECT_GT(errors, 20);
    // Random presses that are long enough for the dialog depend on the
    // machine, and are few since the scan passes quiet stretches; the
    // surely long ones are counted above.
    EXPECT_GE(dialogs, 3);
    std::printf("%d results, %d messages, %d errors, %d progress dialogs\n", results, messages, errors, dialogs);
}

}  // namespace

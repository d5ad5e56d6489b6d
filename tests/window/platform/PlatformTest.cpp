// The pure rules of the window's platform layer: the application title, the
// error box's full stop, and which character a keystroke types into a field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include <QKeyEvent>

#include "CountedNoun.h"
#include "Application.h"
#include "Disposal.h"
#include "Edit.h"
#include "MessageBoxes.h"

// The first four tests are tables: each row pairs an input with the result expected of one pure
// function, so the rows don't depend on each other and a new case is one more row. No window is
// opened and no event is sent. The last test is different, as it measures the C library's heap,
// which the whole process shares, and there the order of the steps matters.
TEST(ApplicationTitle, ProgramFileNameGivesTheTitle)
{
    // The folders go, after '/' as after '\', and then everything from the first dot on:
    // "My.Prog.bin" leaves "My", and ".hidden" leaves nothing. The first letter keeps its case and
    // the rest become lower case, so "GOLDMIN" gives "Goldmin" while "goldmin" stays as it is.
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"TOOL.EXE", "Tool"},
        {"goldmin", "goldmin"},
        {"/work/main/build/goldmin", "goldmin"},
        {"My.Prog.bin", "My"},
        {"C:\\Programs\\GOLDMIN.EXE", "Goldmin"},
        {"ПРОГРАММА.exe", "Программа"},  // lower case beyond ASCII too
        {"x", "x"},
        {".hidden", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitleFromFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(ErrorBoxText, FullStopWhenTheLastCharacterComesAfterIt)
{
    // The last character's code decides, against 46 for '.'. A greater code gets the full stop,
    // such as '/' (47), '7' (55) or a Cyrillic letter; an equal or smaller one doesn't, such as
    // '!' (33), ',' (44) or '.' itself. An empty message stays empty.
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
        {"кириллица", "кириллица."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

TEST(TypedCharacter, ControlCodesPrintableKeysAndKeysThatTypeNothing)
{
    // Ctrl with a letter gives the letter's place in the alphabet (C is 3, Z is 26), with or
    // without Shift. The event's text alone can't decide: Ctrl+A counts as 1 with an empty text,
    // while Tab and Delete carry a text and still give 0, which stands for nothing typed.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        char16_t typed;
    } cases[] = {
        {Qt::Key_C, Qt::ControlModifier, "\x03", 3},
        {Qt::Key_V, Qt::ControlModifier, "\x16", 22},
        {Qt::Key_X, Qt::ControlModifier, "\x18", 24},
        {Qt::Key_Z, Qt::ControlModifier, "\x1a", 26},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a", 26},
        {Qt::Key_A, Qt::ControlModifier, "", 1},  // some platforms give no text
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {Qt::Key_Return, Qt::ControlModifier, "", 10},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Backspace, Qt::ControlModifier, "", 127},
        {Qt::Key_5, Qt::NoModifier, "5", u'5'},
        {Qt::Key_5, Qt::KeypadModifier, "5", u'5'},
        {Qt::Key_Comma, Qt::NoModifier, ",", u','},
        {Qt::Key_Space, Qt::NoModifier, " ", u' '},
        {Qt::Key_E, Qt::ShiftModifier, "E", u'E'},
        {Qt::Key_unknown, Qt::NoModifier, "ж", u'ж'},
        // Keys that type nothing never reach the key handler.
        {Qt::Key_Tab, Qt::NoModifier, "\t", 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", 0},
        {Qt::Key_C, Qt::AltModifier, "c", 0},
        {Qt::Key_5, Qt::AltModifier, "5", 0},
        {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},
        {Qt::Key_Home, Qt::NoModifier, "", 0},
        {Qt::Key_F5, Qt::NoModifier, "", 0},
        {Qt::Key_Insert, Qt::ShiftModifier, "", 0},
        {Qt::Key_5, Qt::ControlModifier, "", 0},
    };
    for (const auto& c : cases) {
        // Built by hand, the event can pair any key with any text, including the empty texts that
        // only some platforms deliver.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        // Compared as numbers, so that a failure shows the code of a control character. std::hex
        // stays in force, so the modifiers are printed in hexadecimal too.
        EXPECT_EQ(int(TypedCharacter(event)), int(c.typed)) << "key " << std::hex << c.key << " modifiers "
                                                            << c.modifiers.toInt() << " text " << c.text;
    }
}

TEST(RussianCounts, EveryCountedNounTakesTheFormItsNumberAsks)
{
    // The last digit picks the form (1, then 2 to 4, then the rest), except that 11 to 14 take the
    // third form. Hence 21 goes with 1, but 111 and 112 go with 5.
    const struct {
        long long n;
        const char *passes, *minima, *lines;
    } rows[] = {
        {0, "0 проходов", "0 минимумов", "0 строк"},      {1, "1 проход", "1 минимум", "1 строка"},
        {2, "2 прохода", "2 минимума", "2 строки"},       {4, "4 прохода", "4 минимума", "4 строки"},
        {5, "5 проходов", "5 минимумов", "5 строк"},      {11, "11 проходов", "11 минимумов", "11 строк"},
        {12, "12 проходов", "12 минимумов", "12 строк"},  {14, "14 проходов", "14 минимумов", "14 строк"},
        {21, "21 проход", "21 минимум", "21 строка"},     {22, "22 прохода", "22 минимума", "22 строки"},
        {87, "87 проходов", "87 минимумов", "87 строк"},  {101, "101 проход", "101 минимум", "101 строка"},
        {111, "111 проходов", "111 минимумов", "111 строк"}, {112, "112 проходов", "112 минимумов", "112 строк"},
        {1000, "1000 проходов", "1000 минимумов", "1000 строк"},
        {1000001, "1000001 проход", "1000001 минимум", "1000001 строка"},
    };
    for (const auto& row : rows) {
        // Names the row's number in a failure of any of the three checks below.
        SCOPED_TRACE(row.n);
        EXPECT_EQ(CountPasses(row.n), QString::fromUtf8(row.passes));
        EXPECT_EQ(CountMinima(row.n), QString::fromUtf8(row.minima));
        EXPECT_EQ(CountLines(row.n), QString::fromUtf8(row.lines));
    }
    // The bare noun, for texts that put the number elsewhere.
    EXPECT_EQ(RussianPlural(23, QStringLiteral("скобка"), QStringLiteral("скобки"), QStringLiteral("скобок")),
              QStringLiteral("скобки"));
    // The sign doesn't count: -1 takes the form of 1. In C++ -1 % 10 is -1, so a bare remainder
    // would not match 1.
    EXPECT_EQ(RussianPlural(-1, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), QStringLiteral("a"));
}

// Where the list's growing blocks go: a block of several mebibytes freed
// would, left alone, raise the C library's threshold for mapped blocks to its
// size, and the next blocks of a mebibyte or two would then be copied at
// every growth in the heap.
TEST(KeepLargeBlocksMapped, BlocksOfAMebibyteStayMappedAfterALargerOneIsFreed)
{
    // Has to come before the large block is freed, since that free is what would raise the
    // threshold.
    KeepLargeBlocksMapped();
    // The volatile pointer keeps the compiler from dropping an allocation whose contents are never
    // read.
    void* volatile large = std::malloc(16 << 20);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, 4096);
    std::free(large);
    // hblkhd is the total of bytes in mapped blocks. It is read after the free, so the 16 MiB
    // block is not in it.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* volatile next = std::malloc(2 << 20);
    ASSERT_NE(next, nullptr);
    // Read while the block is still held; once freed, it would no longer count.
    const std::size_t mappedWith = mallinfo2().hblkhd;
    std::free(next);
    // At least 2 MiB more, not exactly: a mapping also holds a header and is rounded up to whole
    // pages. A block taken from the heap would leave the total unchanged.
    EXPECT_GE(mappedWith, mappedBefore + (2 << 20));
}

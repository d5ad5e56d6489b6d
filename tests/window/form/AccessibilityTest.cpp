// The window without a mouse and with a screen reader: every control's role
// and name as assistive technology reads them through QAccessible, the
// chart's description and its announcement at a run's end, and colours
// that stay readable under dark and high-contrast palettes.
#include <gtest/gtest.h>

#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QTest>

#include "AccessibilityFixture.h"
#include "BitBtn.h"
#include "Button.h"
#include "Chart.h"
#include "ChartAccessible.h"
#include "CountedNoun.h"
#include "Contrast.h"
#include "Edit.h"
#include "FindMinima.h"
#include "Form1Fixture.h"
#include "Unit1.h"


namespace {

// ---- Roles and names ---------------------------------------------------------

TEST_F(AccessibilityTest, EveryControlHasItsRoleAndRussianName)
{
    // State: a new window.  Expected: each control's role and name as a
    // screen reader reads them; the fields say what they take; the labels
    // above the fields label them.
    struct Row {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        const char* describedWith;  // a part of the description, or nullptr
    };
    const Row rows[] = {
        {form.get(), QAccessible::Window, "Form1", nullptr},
        {form->Edit1, QAccessible::EditableText, "Начало интервала", "Цифры, запятая и минус"},
        {form->Edit2, QAccessible::EditableText, "Конец интервала", "Цифры, запятая и минус"},
        {form->Edit3, QAccessible::EditableText, "Шаг поиска", "Цифры и запятая"},
        {form->Edit4, QAccessible::EditableText, "Погрешность", "Цифры и запятая"},
        {form->Edit5, QAccessible::EditableText, "Шаг таблицы", "Цифры и запятая"},
        {form->Memo1, QAccessible::EditableText, "Минимумы функции", "клавиша меню"},
        {form->Chart1, QAccessible::Chart, "График f(x)", "F6"},
        {form->Button1, QAccessible::Button, "Найти минимум", nullptr},
        {form->BitBtn1, QAccessible::Button, "Close", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* iface = Interface(row.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(iface->text(QAccessible::Name), Text(row.name));
        if (row.describedWith != nullptr) {
            EXPECT_TRUE(iface->text(QAccessible::Description).contains(Text(row.describedWith)))
                << iface->text(QAccessible::Description).toStdString();
        }
    }
    EXPECT_TRUE(Interface(form->Chart1)->state().focusable);

    struct Label {
        QLabel* label;
        QWidget* field;
    };
    for (const Label& pair : {Label{form->Label2, form->Edit3}, Label{form->Label3, form->Edit4},
                              Label{form->Label4, form->Edit5}, Label{form->Label5, form->Memo1}}) {
        SCOPED_TRACE(pair.label->text().toStdString());
        const auto labels = Interface(pair.field)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), pair.label);
    }
    // «Интервал» stands over both interval fields: a screen reader, which
    // reads a label in place of a name, would call the first field by it.
    // It stays the first field's buddy, but labels it not.
    EXPECT_EQ(form->Label1->buddy(), form->Edit1);
    for (QWidget* field : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Edit2)}) {
        for (const auto& relation : Interface(field)->relations(QAccessible::Label))
            ADD_FAILURE() << field->accessibleName().toStdString() << " labelled by «"
                          << relation.first->text(QAccessible::Name).toStdString() << "»";
    }
}

TEST_F(AccessibilityTest, AFieldsTextIsOneAttributeRunSoThatItIsReadWhole)
{
    // State: fields holding texts of several lengths, and an empty one.
    // Action: ask each field's text interface for the attribute run at
    // every offset, and for its text.  Expected: one run from 0 to the
    // text's end at every offset, the text whole (a run that ended short
    // made a screen reader drop the last character: «0,2» read «0,»).
    setTexts({"0,2", "12", "0,00001", "", "-1234567,0000001"});
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        const QString value = edit(number)->text();
        QAccessibleTextInterface* text = Interface(edit(number))->textInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->characterCount(), value.size());
        EXPECT_EQ(text->text(0, text->characterCount()), value);
        EXPECT_EQ(Interface(edit(number))->text(QAccessible::Value), value);
        for (int offset = 0; offset <= value.size(); ++offset) {
            int start = -2, end = -2;
            const QString attributes = text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << offset;
            EXPECT_EQ(end, value.size()) << offset;
            EXPECT_TRUE(attributes.contains(Text("font-family:"))) << attributes.toStdString();
        }
        // The pieces a screen reader asks for, up to the text's end (where
        // Qt's own default for a word never returns).
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            for (int offset = 0; offset <= value.size(); ++offset) {
                int start = -2, end = -2;
                const QString piece = text->textAtOffset(offset, type, &start, &end);
                if (value.isEmpty() || (type == QAccessible::CharBoundary && offset == value.size())) {
                    EXPECT_TRUE(piece.isEmpty());
                    continue;
                }
                EXPECT_EQ(piece, value.mid(start, end - start)) << type << " " << offset;
                EXPECT_LE(start, std::min<qsizetype>(offset, value.size() - 1)) << type << " " << offset;
                EXPECT_GT(end, std::min<qsizetype>(offset, value.size() - 1)) << type << " " << offset;
                text->textBeforeOffset(offset, type, &start, &end);
                text->textAfterOffset(offset, type, &start, &end);
            }
            int start = -2, end = -2;
            if (!value.isEmpty()) {
                EXPECT_EQ(text->textAtOffset(static_cast<int>(value.size()), QAccessible::LineBoundary, &start, &end),
                          value);
            }
        }
        // The caret and the selection as the field has them.
        edit(number)->setSelection(0, static_cast<int>(value.size()));
        EXPECT_EQ(text->selectionCount(), value.isEmpty() ? 0 : 1);
        edit(number)->setCursorPosition(static_cast<int>(value.size()));
        EXPECT_EQ(text->cursorPosition(), value.size());
    }
    // Text given through the interface (a screen reader's paste) lands in
    // the field.
    Interface(form->Edit4)->editableTextInterface()->insertText(0, Text("0,5"));
    EXPECT_EQ(form->Edit4->text(), Text("0,5"));
}

TEST_F(AccessibilityTest, AFieldsMenuShowsNoRefusedKeyAndOpensByKeyOnItsFirstEntry)
{
    // State: the focus in each field.  Action: the menu key.  Expected: the
    // field's menu with Qt's editing entries, none showing a key beside it
    // (the fields refuse Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A with a
    // message), its first enabled entry selected so that a screen reader
    // says it at once.
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        edit(number)->setFocus();
        key(Qt::Key_Menu);
        QMenu* menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_GT(menu->actions().size(), 5);
        QAction* first = nullptr;
        for (QAction* action : menu->actions()) {
            EXPECT_FALSE(action->text().contains(QLatin1Char('\t'))) << action->text().toStdString();
            if (first == nullptr && !action->isSeparator() && action->isEnabled())
                first = action;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(menu->activeAction(), first);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(openPopup(), nullptr);
    }
    // Still the field's own entries: the last, select all, selects the text.
    form->Edit3->setFocus();
    form->Edit3->deselect();
    key(Qt::Key_Menu);
    QMenu* menu = openPopup();
    ASSERT_NE(menu, nullptr);
    QAction* selectAll = menu->actions().value(menu->actions().size() - 1);
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    EXPECT_EQ(form->Edit3->selectedText(), form->Edit3->text());
}

TEST_F(AccessibilityTest, TheWindowLooksAsBefore)
{
    // State: a new window.  Expected: the names change nothing that shows:
    // the captions, the chart's place and the blue of the formula.
    EXPECT_EQ(form->Label1->text(), Text("Интервал"));
    EXPECT_EQ(form->Label5->text(), Text("Минимумы функции:"));
    EXPECT_EQ(form->BitBtn1->text(), Text("&Close"));
    EXPECT_EQ(form->Chart1->geometry(), QRect(8, 96, 849, 321));
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// ---- The chart's description -------------------------------------------------

TEST_F(AccessibilityTest, TheDescriptionTellsTheStartRunsGraphAndItsThreeMinima)
{
    // State: a new window: nothing drawn.  Action: press with the start
    // texts.  Expected: the description names the interval drawn, its 119
    // points and the three minima with x and f(x) as the list writes them,
    // and the key that reaches the chart.
    EXPECT_TRUE(Description(chart).startsWith(Text("Точек нет. Минимумов нет.")));
    ASSERT_TRUE(press().empty());
    const QString description = Description(chart);
    EXPECT_TRUE(description.startsWith(Text("Интервал от 0,2 до 12, 119 точек. 3 минимума: ")))
        << description.toStdString();
    const QString minima = ExpectedMinima("0,2", "12", "0,001", "0,00001");
    EXPECT_TRUE(minima.startsWith(Text("1) x = 0,6997044, f = -17,")));
    EXPECT_TRUE(minima.contains(Text("2) x = 6,2464850")));
    EXPECT_TRUE(minima.contains(Text("3) x = 10,8767000")));
    EXPECT_TRUE(description.contains(Text("3 минимума: ") + minima + Text("."))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("F6 — к графику и обратно")));
}

TEST_F(AccessibilityTest, ADescriptionOfManyMinimaNamesTheFirstTwentyAndCountsTheRest)
{
    // State: a new window.  Action: press on [-200; -1] with h = 1, where f
    // has a minimum every 2π (31 of them).  Expected: the description
    // counts all 31, names minima 1 to 20 and no later one, and says how
    // many more there are.
    setTexts({"-200", "-1", "1", "0,00001", "1"});
    ASSERT_TRUE(press().empty());
    const QString description = Description(chart);
    EXPECT_TRUE(description.contains(Text("31 минимум: 1) x = "))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("; 20) x = "))) << description.toStdString();
    EXPECT_FALSE(description.contains(Text("21) x = "))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text("; и ещё 11."))) << description.toStdString();
}

TEST_F(AccessibilityTest, CountsTakeTheirRussianForms)
{
    const struct {
        long long n;
        const char* expected;
    } rows[] = {{0, "0 минимумов"},   {1, "1 минимум"},    {2, "2 минимума"},   {4, "4 минимума"},
                {5, "5 минимумов"},   {11, "11 минимумов"}, {12, "12 минимумов"}, {14, "14 минимумов"},
                {21, "21 минимум"},   {22, "22 минимума"},  {111, "111 минимумов"}, {1000001, "1000001 минимум"}};
    for (const auto& row : rows)
        EXPECT_EQ(CountedNoun(row.n, Text("минимум"), Text("минимума"), Text("минимумов")), Text(row.expected));
}

TEST_F(AccessibilityEventsTest, EveryRunsEndIsAnnouncedWithTheNewDescription)
{
    // State: a new window.  Action: presses that end as each row says.
    // Expected: one description change for the chart per run that reached
    // the chart, sent once the description tells the new state; none for a
    // press refused before anything changed.
    struct Row {
        const char* situation;
        std::vector<const char*> texts;
        int boxes;
        int announcements;
        const char* descriptionStart;
    };
    const Row rows[] = {
        {"the start texts", {"0,2", "12", "0,001", "0,00001", "0,1"}, 0, 1, "Интервал от 0,2 до 12, 119 точек. 3 минимума"},
        {"an empty field", {"0,2", ""}, 1, 0, nullptr},
        {"a table that fails at a", {"0", "1"}, 1, 1, "Точек нет. Минимумов нет."},
        {"no minimum", {"1", "6", "0,01"}, 0, 1, "Интервал от 1 до 6, 51 точка. Минимумов нет."},
        {"one minimum", {"-7", "-5", "0,01"}, 0, 1, "Интервал от -7 до -5, 21 точка. 1 минимум: 1) x = "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        setTexts(row.texts);
        events.clear();
        EXPECT_EQ(press().size(), static_cast<size_t>(row.boxes));
        const auto announced = chartEvents(QAccessible::DescriptionChanged);
        ASSERT_EQ(announced.size(), static_cast<size_t>(row.announcements));
        if (row.descriptionStart != nullptr) {
            EXPECT_TRUE(announced.front().description.startsWith(Text(row.descriptionStart)))
                << announced.front().description.toStdString();
            EXPECT_EQ(announced.front().description, Description(chart));
        }
    }
}

// ---- Colours -----------------------------------------------------------------

QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette HighContrastPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(255, 255, 0));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

TEST_F(AccessibilityTest, ColoursStayReadableUnderEveryPalette)
{
    // State: the start run drawn.  Action: the application's palette set to
    // a dark one and a high-contrast one, then back.  Expected: the
    // formula's caption stands out from the window by 4.5:1 (the design's
    // blue where it does); the chart's background lets its red line stand
    // out by 3:1 and its black text by 4.5:1 (the window's own colour where
    // it does); the focus frame stands out from the chart's background.
    ASSERT_TRUE(press().empty());
    const QPalette original = QApplication::palette();
    struct Row {
        const char* name;
        QPalette palette;
    };
    for (const Row& row : {Row{"dark", DarkPalette()}, Row{"high contrast", HighContrastPalette()},
                           Row{"the default", original}}) {
        SCOPED_TRACE(row.name);
        QApplication::setPalette(row.palette);
        QCoreApplication::processEvents();
        const QColor window = form->palette().color(QPalette::Window);
        const QColor caption = form->Label6->palette().color(QPalette::WindowText);
        EXPECT_GE(ContrastRatio(caption, window), kTextContrast);
        if (ContrastRatio(Qt::blue, window) >= kTextContrast) {
            EXPECT_EQ(caption, QColor(Qt::blue));
        } else {
            EXPECT_GT(caption.blue(), std::max(caption.red(), caption.green()));  // still blue
        }

        chart->replot();
        const QColor background = chart->toPixmap().toImage().pixelColor(2, 2);
        EXPECT_EQ(background, ChartBackground(chart->palette()));
        EXPECT_GE(ContrastRatio(background, Qt::red), kGraphicContrast);
        EXPECT_GE(ContrastRatio(background, Qt::black), kTextContrast);
        if (ContrastRatio(window, Qt::red) >= kGraphicContrast && ContrastRatio(window, Qt::black) >= kTextContrast) {
            EXPECT_EQ(background, window);
        }
        EXPECT_GE(ContrastRatio(FocusFrameColour(chart->palette(), background), background), kGraphicContrast);
    }
}

TEST_F(AccessibilityTest, ReadableTurnsAColourLighterOrDarkerAsTheBackgroundNeeds)
{
    const struct {
        QColor colour, background;
        double ratio;
    } rows[] = {
        {Qt::blue, QColor(53, 53, 53), kTextContrast},  {Qt::blue, Qt::black, kTextContrast},
        {Qt::yellow, Qt::white, kTextContrast},         {Qt::red, QColor(240, 240, 240), kGraphicContrast},
        {QColor(128, 128, 128), QColor(120, 120, 120), kTextContrast},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colour.name().toStdString() + " on " + row.background.name().toStdString());
        const QColor readable = Readable(row.colour, row.background, row.ratio);
        EXPECT_GE(ContrastRatio(readable, row.background), row.ratio);
        EXPECT_NEAR(readable.hslHueF(), row.colour.hslHueF(), 0.01);
    }
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::red), 1, 1e-9);
}

}  // namespace

// The search trace read without a mouse: the keyboard and the names, every
// cell read whatever is scrolled, the tab order; the explanations of its
// passes and its end, and x1 and x2 named in the picture.

#include "Form1Fixture.h"

#include <cmath>

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

#include "PassTableModel.h"
#include "PdfPages.h"
#include "ProtocolTable.h"
#include "SearchTrace.h"
#include "SearchTraceFixture.h"
#include "SearchTraces.h"
#include "TraceExplanations.h"

namespace {

TEST_F(SearchTraceTest, TheKeyboardChoosesThePassAndEverythingHasAName)
{
    // State: the trace of minimum 2 open, the table focused.  Action: Down
    // twice, Ctrl+End, then the slider's keys.  Expected: the picture follows
    // the row; the slider and the table agree.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->table()->hasFocus(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(window->chosenPass(), 0);
    QTest::keyClick(window->table(), Qt::Key_Down);
    QTest::keyClick(window->table(), Qt::Key_Down);
    EXPECT_EQ(window->chosenPass(), 2);
    EXPECT_EQ(window->slider()->value(), 2);
    QTest::keyClick(window->table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->chosenPass(), 12);  // the result's row shows the last pass
    QTest::keyClick(window->table(), Qt::Key_Tab);
    ASSERT_TRUE(window->slider()->hasFocus());
    QTest::keyClick(window->slider(), Qt::Key_Home);
    EXPECT_EQ(window->chosenPass(), 0);
    QTest::keyClick(window->slider(), Qt::Key_Right);
    EXPECT_EQ(window->chosenPass(), 1);
    EXPECT_EQ(window->table()->currentIndex().row(), 1);
    // The picture shows the pass's bracket.
    EXPECT_TRUE(window->picture()->graph(0)->dataCount() > 100);
    // Every control that takes the focus has a name for assistive tools.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(window) &&
            qobject_cast<QAbstractButton*>(widget) == nullptr) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->focusPolicy() & Qt::TabFocus) {
            EXPECT_FALSE(button->accessibleName().isEmpty());
        }
    }
    closeByEscape(window);
}
TEST_F(SearchTraceTest, EveryCellOfARowIsReadWhateverIsScrolled)
{
    // State: the trace of minimum 2 open, its table narrowed so that the
    // first columns are in view and «Ширина ≥ eps» is scrolled out of it.
    // Action: a screen reader asks the table for the cells of a row, and
    // follows the focus to the current cell.  Expected: every cell has its
    // whole text and is neither invisible nor off screen (Orca reads a row
    // by its showing cells); the cells are the
    // table's children, the same whichever way they are asked for, and the
    // current one is the focused child.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QTableView* table = window->table();
    table->setMinimumWidth(0);
    table->setFixedWidth(table->columnWidth(TPassTableModel::Pass) + table->columnWidth(TPassTableModel::Lo));
    QApplication::processEvents();
    table->horizontalScrollBar()->setValue(0);
    const int row = 3;
    const QModelIndex outOfView = window->model()->index(row, TPassTableModel::WidthAtLeastEps);
    ASSERT_FALSE(table->viewport()->rect().intersects(table->visualRect(outOfView)));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Table);
    EXPECT_EQ(face->text(QAccessible::Name), Text("Таблица проходов"));
    QAccessibleTableInterface* cells = face->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), TPassTableModel::ColumnCount);
    for (int column = 0; column < TPassTableModel::ColumnCount; ++column) {
        SCOPED_TRACE(column);
        const QModelIndex index = window->model()->index(row, column);
        QAccessibleInterface* cell = cells->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), index.data().toString());
        // Qt's bridge tells an invisible or off-screen cell as not showing.
        EXPECT_FALSE(cell->state().invisible);
        EXPECT_FALSE(cell->state().offscreen);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        EXPECT_EQ(cell->tableCellInterface()->table(), face);
        EXPECT_EQ(cell->parent(), face);
        EXPECT_EQ(face->child(face->indexOfChild(cell)), cell);
        EXPECT_EQ(cells->cellAt(row, column), cell);  // the same object each time
    }

    // The focus is on the current cell, in its readable face too.
    table->setCurrentIndex(outOfView);
    EXPECT_EQ(face->focusChild(), cells->cellAt(row, TPassTableModel::WidthAtLeastEps));
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TabGoesInTheOrderTheWindowIsReadNumbersFirst)
{
    // State: the trace of minimum 2 open, the table focused.  Action: Tab
    // round the window, then Shift+Tab round it.  Expected: the bracket,
    // «Насколько близко», the table, the slider, the buttons, and round
    // again; Shift+Tab the other way.
    run({});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->table()->hasFocus(); }, 5000));
    const auto named = [&](const QString& name) -> QWidget* {
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->accessibleName() == name && widget->focusPolicy() & Qt::TabFocus)
                return widget;
        return nullptr;
    };
    const std::vector<QWidget*> order = {
        named(Text("Скобка")),
        named(Text("Насколько близко")),
        window->table(),
        window->slider(),
        window->findChild<QWidget*>(QStringLiteral("CopyTable")),
        window->findChild<QWidget*>(QStringLiteral("SaveCsv")),
        window->findChild<QWidget*>(QStringLiteral("SaveProtocol")),
        window->findChild<QWidget*>(QStringLiteral("CloseTrace")),
    };
    for (QWidget* widget : order)
        ASSERT_NE(widget, nullptr);
    const auto name = [](QWidget* widget) {
        return widget == nullptr ? std::string("none")
                                 : widget->objectName().toStdString() + " " + widget->accessibleName().toStdString();
    };
    const std::size_t start = 2;  // the table
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[(start + step) % order.size()])
            << "Tab " << step << ": " << name(QApplication::focusWidget());
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(start + order.size() - step) % order.size()])
            << "Shift+Tab " << step << ": " << name(QApplication::focusWidget());
    }
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TheEpsZeroTraceNamesItsEndAndFlagsTheRowsWhereRoundingCrossedThePoints)
{
    // State: a run with eps = 0.  Action: Ctrl+Enter on minimum 2's line.
    // Expected: under the table, the end named (the state of pass 87 repeats
    // an earlier one); the rows where rounding put x1 ≥ x2 (from 59), a
    // point outside [lo; hi] (from 60) and lo > hi (from 66) carry a mark
    // and a background, the rows before none; the width is hi − lo with its
    // sign; the CSV ends with the same explanations as comment rows.
    run({nullptr, nullptr, nullptr, "0"});
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, onLine(1));
    QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ControlModifier);
    TSearchTraceWindow* window = shown(2);
    ASSERT_NE(window, nullptr);
    const QString words = window->explanations()->text();
    EXPECT_TRUE(words.contains(Text("состояние после прохода 87"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("повторяет состояние после прохода"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("x1 ≥ x2 с прохода 59"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("точка вне [lo; hi] с прохода 60"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("lo > hi с прохода 66"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("r = 0,381966011"))) << words.toStdString();
    EXPECT_TRUE(window->accuracyText().contains(Text("после 87 проходов"))) << window->accuracyText().toStdString();

    const TPassTableModel& model = *window->model();
    const struct {
        int row;
        const char* mark;  // nullptr: none
    } rows[] = {{0, nullptr},
                {58, nullptr},
                {59, "⚠ x1 ≥ x2"},
                {60, "точка вне [lo; hi]"},
                {66, "lo > hi"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const QString mark = model.rowTexts(row.row).value(TPassTableModel::Rounding);
        const QVariant background = model.index(row.row, TPassTableModel::Pass).data(Qt::BackgroundRole);
        if (row.mark == nullptr) {
            EXPECT_TRUE(mark.isEmpty()) << mark.toStdString();
            EXPECT_FALSE(background.isValid());
        } else {
            EXPECT_TRUE(mark.contains(Text(row.mark))) << mark.toStdString();
            EXPECT_TRUE(background.isValid());
        }
    }
    EXPECT_TRUE(model.rowTexts(66).value(TPassTableModel::Width).startsWith(QLatin1Char('-')));
    EXPECT_FALSE(model.rowTexts(58).value(TPassTableModel::Width).startsWith(QLatin1Char('-')));
    // One notation per column: every width in the "E" form.
    for (int row = 0; row < model.xminRow(); ++row)
        EXPECT_TRUE(model.rowTexts(row).value(TPassTableModel::Width).contains(QLatin1Char('E'))) << row;

    const QStringList csv = model.csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList explanations = TraceExplanations(window->trace());
    ASSERT_EQ(explanations.size(), 3);
    ASSERT_EQ(csv.size(), model.rowCount() + 1 + explanations.size());
    for (int i = 0; i < explanations.size(); ++i)
        EXPECT_EQ(csv[model.rowCount() + 1 + i], QStringLiteral("# ") + explanations[i]);
    closeByEscape(window);
}

TEST_F(SearchTraceTest, TheFirstPassIsExplainedAndCountsTakeTheirForms)
{
    // State: a run with eps = 0,1 and h = 0,001.  Action: a click on mark 2.
    // Expected: pass 0 is already narrower than eps and says «нет», pass 1
    // follows, and the words below the table say why; the search ended
    // after 1 pass, «после 1 прохода». The start run's trace: 12 passes.
    run({nullptr, nullptr, nullptr, "0,1"});
    QTest::mouseClick(form->Chart1, Qt::LeftButton, Qt::NoModifier, markPixel(2));
    TSearchTraceWindow* window = shown(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->model()->rowTexts(0).value(TPassTableModel::WidthAtLeastEps), Text("нет"));
    ASSERT_EQ(window->trace().Passes(), 1u);
    const QString words = window->explanations()->text();
    EXPECT_TRUE(words.contains(Text("Один проход делается всегда"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("и всё же проход 1 сделан"))) << words.toStdString();
    EXPECT_TRUE(words.contains(Text("после прохода 1 ширина скобки"))) << words.toStdString();
    EXPECT_FALSE(words.contains(Text("⚠"))) << words.toStdString();
    EXPECT_TRUE(window->accuracyText().contains(Text("после 1 прохода;"))) << window->accuracyText().toStdString();
    closeByEscape(window);

    run({nullptr, nullptr, nullptr, "0,00001"});
    window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->accuracyText().contains(Text("после 12 проходов;"))) << window->accuracyText().toStdString();
    EXPECT_FALSE(window->explanations()->text().contains(Text("и всё же")));
    // Pass ticks on whole numbers only.
    window->widths()->replot();
    for (double tick : window->widths()->xAxis->tickVector())
        EXPECT_EQ(tick, std::round(tick));
    // The result's row reads from the left.
    const QVariant alignment = window->model()->index(window->model()->xminRow(), TPassTableModel::Lo)
                                   .data(Qt::TextAlignmentRole);
    EXPECT_TRUE(alignment.value<Qt::Alignment>() & Qt::AlignLeft);
    closeByEscape(window);
}

TEST_F(SearchTraceTest, XOneAndXTwoAreNamedInsideThePictureAtEveryPass)
{
    // State: the eps = 0 trace of minimum 2.  Action: every pass chosen.
    // Expected: both points and their names lie inside the plot's area.
    run({nullptr, nullptr, nullptr, "0"});
    TSearchTraceWindow* window = form->SearchTraces->open(2);
    ASSERT_NE(window, nullptr);
    QCustomPlot* picture = window->picture();
    for (int pass = 0; pass <= static_cast<int>(window->trace().Passes()); ++pass) {
        SCOPED_TRACE(pass);
        window->choosePass(pass);
        picture->replot();
        const QRect area = picture->axisRect()->rect();
        for (int i = 0; i < picture->itemCount(); ++i) {
            auto* label = qobject_cast<QCPItemText*>(picture->item(i));
            if (label == nullptr)
                continue;
            const QPointF at = label->position->pixelPosition();
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(at.toPoint()));
            // The name above its point, whole: its box within the area.
            const QRectF box(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
            EXPECT_GE(box.top(), area.top() - 1);
            EXPECT_GE(box.left(), area.left() - 1);
            EXPECT_LE(box.right(), area.right() + 1);
        }
    }
}

}  // namespace

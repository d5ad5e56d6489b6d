// The Qt behaviours that the workarounds stand in for, asked of Qt's own
// widgets: each test holds while its workaround is still needed, and fails
// with the first Qt that no longer behaves so, which is when the workaround
// can go.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

TEST(QtStillNeedsIt, ALineEditsOwnAttributeRunIsEmpty)
{
    // A plain QLineEdit gets Qt's own accessible face (the program's is for
    // its TEdit only). A screen reader that builds the line from the runs
    // then loses its last character.
    QLineEdit edit(QStringLiteral("0,2"));
    edit.show();
    QApplication::processEvents();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&edit);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->textInterface(), nullptr);
    int start = -2, end = -2;
    face->textInterface()->attributes(1, &start, &end);
    EXPECT_FALSE(start <= 1 && end > 1) << "Qt's own run now covers the text (" << start << ", " << end
                                        << "): EditAccessible can go";
}

TEST(QtStillNeedsIt, AScrolledOutCellIsInvisible)
{
    // A row of many columns in a narrow table: its last cell lies out of
    // view, and Qt tells it invisible, so that Orca reads the row without it.
    QStandardItemModel model(1, 40);
    for (int column = 0; column < 40; ++column)
        model.setItem(0, column, new QStandardItem(QString::number(column)));
    QTableView view;
    view.setModel(&model);
    view.resize(200, 120);
    view.show();
    QApplication::processEvents();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->tableInterface(), nullptr);
    QAccessibleInterface* last = face->tableInterface()->cellAt(0, 39);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->state().invisible) << "Qt now tells a scrolled-out cell as visible: ReadableTable can go";
    QAccessibleInterface* first = face->tableInterface()->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->state().invisible);
}

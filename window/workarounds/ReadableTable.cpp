/*
 * Stands before Qt's accessible interface for a table view, so that cells scrolled out of a
 * visible table no longer report themselves as invisible. The factory gets Qt's interface for the
 * view and returns a TTableFace, which passes questions on and wraps the cells it hands out in
 * TCellFace, where the state is changed. Both faces keep ids instead of pointers and look Qt's
 * object up when asked, so one that has gone yields null and a neutral answer. The table's faces_
 * ties Qt's cells to their faces, which are deleted on a model change and with the table.
 */
#include "ReadableTable.h"

#include <utility>

#include <QAccessible>
#include <QHash>
#include <QPointer>

namespace {

// Qt's own interface, which the faces below hand every question to.
QAccessibleInterface* Inner(QAccessible::Id id)
{
    // An id that is no longer registered gives null too; the null checks in both faces rest on
    // this.
    return id != 0 ? QAccessible::accessibleInterface(id) : nullptr;
}

class TTableFace;

// One cell: Qt's, with its state mended. Kept by the id of Qt's cell,
// which Qt drops when the model changes.
class TCellFace : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellFace(QObject* view, QAccessible::Id cell) : view_(view), cell_(cell) {}

    bool isValid() const override { return inner() != nullptr && inner()->isValid(); }
    // A single cell has no QObject, so Qt can find this face only by the id that TTableFace::face
    // registers for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return inner() != nullptr ? inner()->window() : nullptr; }
    // Asks for the view's interface, not for the parent of Qt's cell, so the way up from a cell
    // leads to the TTableFace that made it.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return inner() != nullptr ? inner()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (inner() != nullptr)
            inner()->setText(t, text);
    }
    QRect rect() const override { return inner() != nullptr ? inner()->rect() : QRect(); }
    QAccessible::Role role() const override { return inner() != nullptr ? inner()->role() : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        // A client may still hold this face after Qt has dropped the cell. A default state would
        // look like a live, visible cell, so the face calls itself invisible.
        if (inner() == nullptr) {
            QAccessible::State gone;
            gone.invisible = true;
            return gone;
        }
        // A copy is changed, and Qt's cell keeps its own state. While the view itself is hidden
        // the cell stays invisible, and offscreen is cleared only together with invisible.
        QAccessible::State state = inner()->state();
        // Scrolled out of the view, yet on a row that shows: read with it.
        // Qt's bridge tells an off-screen object as not showing either.
        if (state.invisible && view_ != nullptr && static_cast<QWidget*>(view_.data())->isVisible()) {
            state.invisible = false;
            state.offscreen = false;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Answered by the face itself, so that a caller asking a cell for its table through this
        // interface gets the TTableFace.
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // Actions and the like act on Qt's cell itself.
        return inner() != nullptr ? inner()->interface_cast(t) : nullptr;
    }

    bool isSelected() const override { return cellInner() != nullptr && cellInner()->isSelected(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        return cellInner() != nullptr ? cellInner()->columnHeaderCells() : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return cellInner() != nullptr ? cellInner()->rowHeaderCells() : QList<QAccessibleInterface*>();
    }
    int columnIndex() const override { return cellInner() != nullptr ? cellInner()->columnIndex() : -1; }
    int rowIndex() const override { return cellInner() != nullptr ? cellInner()->rowIndex() : -1; }
    // A lost cell still spans one column and one row, while its indexes above become -1, which is
    // no place in the table.
    int columnExtent() const override { return cellInner() != nullptr ? cellInner()->columnExtent() : 1; }
    int rowExtent() const override { return cellInner() != nullptr ? cellInner()->rowExtent() : 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Lets TTableFace::unwrapped get from a face back to Qt's cell.
    QAccessible::Id cell() const { return cell_; }

private:
    QAccessibleInterface* inner() const { return Inner(cell_); }
    QAccessibleTableCellInterface* cellInner() const
    {
        return inner() != nullptr ? inner()->tableCellInterface() : nullptr;
    }

    // Becomes null when the view is destroyed, which state() checks before it asks whether the
    // view shows.
    QPointer<QObject> view_;
    QAccessible::Id cell_;
};

// The table: Qt's own (made for it as for any QTableView), its cells handed
// out in their faces.
class TTableFace : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    TTableFace(QObject* view, QAccessible::Id table) : view_(view), table_(table) {}
    ~TTableFace() override
    {
        // The faces were registered by this table, so it removes them. That goes by id, because
        // Qt's registry holds the objects and deletes them.
        for (const QAccessible::Id face : std::as_const(faces_))
            QAccessible::deleteAccessibleInterface(face);
        // Qt may have dropped its table before this, so it is looked up first.
        if (Inner(table_) != nullptr)
            QAccessible::deleteAccessibleInterface(table_);
    }
    // A copy would delete the same faces and the same inner table a second time.
    TTableFace(const TTableFace&) = delete;
    TTableFace& operator=(const TTableFace&) = delete;

    bool isValid() const override { return inner() != nullptr && inner()->isValid(); }
    QObject* object() const override { return view_; }
    QWindow* window() const override { return inner() != nullptr ? inner()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return inner() != nullptr ? inner()->relations(match)
                                  : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return face(inner() != nullptr ? inner()->focusChild() : nullptr); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return face(inner() != nullptr ? inner()->childAt(x, y) : nullptr);
    }
    QAccessibleInterface* parent() const override { return inner() != nullptr ? inner()->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override
    {
        return face(inner() != nullptr ? inner()->child(index) : nullptr);
    }
    // The face adds and removes no children, so Qt's count and indexes hold for it unchanged,
    // headers included.
    int childCount() const override { return inner() != nullptr ? inner()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Qt's table knows its own cells, not their faces, so a face is turned back into the cell
        // before the question is passed on.
        return inner() != nullptr ? inner()->indexOfChild(unwrapped(child)) : -1;
    }
    QString text(QAccessible::Text t) const override { return inner() != nullptr ? inner()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (inner() != nullptr)
            inner()->setText(t, text);
    }
    QRect rect() const override { return inner() != nullptr ? inner()->rect() : QRect(); }
    // Fixed, so the role stays the same even when Qt's interface has gone.
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        return inner() != nullptr ? inner()->state() : QAccessible::State();
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The table interface has to come from the face: Qt's own would hand out bare cells from
        // cellAt, with their state unchanged. Other interfaces are taken from Qt's.
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return inner() != nullptr ? inner()->interface_cast(t) : nullptr;
    }

    QAccessibleInterface* caption() const override { return table() != nullptr ? table()->caption() : nullptr; }
    QAccessibleInterface* summary() const override { return table() != nullptr ? table()->summary() : nullptr; }
    QString columnDescription(int column) const override
    {
        return table() != nullptr ? table()->columnDescription(column) : QString();
    }
    QString rowDescription(int row) const override { return table() != nullptr ? table()->rowDescription(row) : QString(); }
    // Without Qt's table the answers are those of an empty one: no rows or columns, nothing
    // selected, and requests to select or unselect return false.
    int columnCount() const override { return table() != nullptr ? table()->columnCount() : 0; }
    int rowCount() const override { return table() != nullptr ? table()->rowCount() : 0; }
    int selectedCellCount() const override { return table() != nullptr ? table()->selectedCellCount() : 0; }
    int selectedColumnCount() const override { return table() != nullptr ? table()->selectedColumnCount() : 0; }
    int selectedRowCount() const override { return table() != nullptr ? table()->selectedRowCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        // Built anew for each call, in Qt's order; a cell met before comes with the face it
        // already has.
        QList<QAccessibleInterface*> cells;
        if (table() != nullptr)
            for (QAccessibleInterface* cell : table()->selectedCells())
                cells << face(cell);
        return cells;
    }
    QList<int> selectedColumns() const override { return table() != nullptr ? table()->selectedColumns() : QList<int>(); }
    QList<int> selectedRows() const override { return table() != nullptr ? table()->selectedRows() : QList<int>(); }
    bool isColumnSelected(int column) const override { return table() != nullptr && table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return table() != nullptr && table()->isRowSelected(row); }
    bool selectRow(int row) override { return table() != nullptr && table()->selectRow(row); }
    bool selectColumn(int column) override { return table() != nullptr && table()->selectColumn(column); }
    bool unselectRow(int row) override { return table() != nullptr && table()->unselectRow(row); }
    bool unselectColumn(int column) override { return table() != nullptr && table()->unselectColumn(column); }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Goes through face() like child and childAt, so a cell reached by any of these ways is
        // the same object while its face is registered.
        return face(table() != nullptr ? table()->cellAt(row, column) : nullptr);
    }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // Qt's table drops the cells it made; their faces go with them.
        for (const QAccessible::Id face : std::as_const(faces_))
            QAccessible::deleteAccessibleInterface(face);
        // Emptied before Qt's table hears of the change and whatever its kind, so no entry is left
        // for a cell that is about to go. Cells asked for later get new faces.
        faces_.clear();
        if (table() != nullptr)
            table()->modelChange(event);
    }

private:
    QAccessibleInterface* inner() const { return Inner(table_); }
    QAccessibleTableInterface* table() const { return inner() != nullptr ? inner()->tableInterface() : nullptr; }

    // A cell of Qt's in its face (made once); headers and the rest as they are.
    QAccessibleInterface* face(QAccessibleInterface* child) const
    {
        // Headers have other roles and pass through. Null passes too, so callers can hand over a
        // failed lookup without a check of their own.
        if (child == nullptr || child->role() != QAccessible::Cell || child->tableCellInterface() == nullptr)
            return child;
        // Gives the id the cell already has, or registers it to get one, so a cell that stays
        // registered leads to the same entry.
        const QAccessible::Id cell = QAccessible::uniqueId(child);
        // An entry can outlast its face. The lookup then gives null, and the code below makes a
        // new face and overwrites the entry.
        if (const auto found = faces_.constFind(cell); found != faces_.cend())
            if (QAccessibleInterface* made = QAccessible::accessibleInterface(*found))
                return made;
        auto* made = new TCellFace(view_, cell);
        // Registering gives the face to Qt's registry; the map keeps just its id, by which the
        // destructor and modelChange delete it.
        faces_.insert(cell, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    static const QAccessibleInterface* unwrapped(const QAccessibleInterface* child)
    {
        // The cast tells a face from headers and other interfaces, which are handed to Qt's table
        // as they came.
        if (const auto* face = dynamic_cast<const TCellFace*>(child))
            return Inner(face->cell());
        return child;
    }

    QPointer<QObject> view_;
    QAccessible::Id table_;
    // From the id of Qt's cell to the id of its face. Mutable because const queries such as
    // childAt and cellAt fill it through face().
    mutable QHash<QAccessible::Id, QAccessible::Id> faces_;
};

// True only during the nested query below. Without it that query would reach this factory with the
// same class name again and never end.
bool makingQtsOwn = false;

QAccessibleInterface* ReadableTableInterface(const QString& className, QObject* object)
{
    if (makingQtsOwn || className != QLatin1String("TReadableTableView"))
        return nullptr;
    // Qt's own interface for the view, as for a plain QTableView: asked for
    // the view while this factory steps aside. Qt keeps it by its id; the
    // face takes the view's place and deletes it when the view goes.
    makingQtsOwn = true;
    // With the factory answering null for TReadableTableView, the query goes on to the base class
    // names and finds Qt's interface at QTableView.
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    makingQtsOwn = false;
    if (own == nullptr)
        return nullptr;
    return new TTableFace(object, QAccessible::uniqueId(own));
}

}  // namespace

TReadableTableView::TReadableTableView(QWidget* parent) : QTableView(parent)
{
    // Done by the first view's constructor, before anyone can ask for a view's interface, and once
    // however many views are made.
    static const bool installed = [] {
        QAccessible::installFactory(ReadableTableInterface);
        return true;
    }();
    (void)installed;
}

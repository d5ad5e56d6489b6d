#pragma once
// The passes of one golden-section search as a table: one row per state of
// the search (pass 0 is the start), then the row of the result xmin.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include "GoldenSectionTrace.h"

class TPassTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Pass, Lo, Hi, X1, X2, F1, F2, Kept, Width, WidthAtLeastEps, Rounding, ColumnCount };

    explicit TPassTableModel(const GoldenSectionTrace& trace, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row of the result, after the passes.
    int xminRow() const { return static_cast<int>(trace_.states.size()); }
    // The texts of a row as shown, the result's row as "xmin" and its value.
    QStringList rowTexts(int row) const;
    QStringList headerTexts() const;
    // The table with its header, tab-separated, for a spreadsheet.
    QString tabSeparated() const;
    // The same as CSV: fields separated by ';' where the decimal separator
    // is ',' (as spreadsheets in such locales read it), else by ','; a
    // field that holds the field separator or a quote is quoted. The
    // explanations of the trace follow as last rows, each begun with "#".
    QString csv() const;
    // Whether rounding reordered the points of this row.
    bool reordered(int row) const;

private:
    QString cell(int row, int column, const QVector<bool>& exponentColumns) const;

    const GoldenSectionTrace& trace_;
    // The texts, written once: a search with eps = 0 has many rows, and the
    // view asks for each cell again and again.
    QVector<QStringList> texts_;
};


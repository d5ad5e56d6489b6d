/*
 * Turns one golden-section trace into a read-only table, a row per state and a last row for xmin.
 * The constructor settles the notation of each column, then writes all cell texts once; the view,
 * the copy for spreadsheets and the CSV read those same texts. Colours and row tooltips are worked
 * out from the trace on request. The model keeps a reference to the trace, which must therefore
 * outlive it and stay unchanged.
 */
#include "PassTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "DecimalSeparator.h"
#include "TraceExplanations.h"
#include "TraceNumber.h"

namespace {
// Indexed by Column, as are the tooltips below: a column added to the enum or moved needs its
// entry at the same place in both arrays.
const char* const kHeaders[] = {"Проход", "lo", "hi", "x1", "x2", "f1 = f(x1)", "f2 = f(x2)",
                                "Оставлена часть", "Ширина hi − lo", "|hi − lo| ≥ eps", "Округление"};
const char* const kToolTips[] = {
    "Номер прохода; 0 — начало: точки x1, x2 и значения f в них до первого прохода",
    "Левый конец скобки после прохода",
    "Правый конец скобки после прохода",
    "Внутренняя точка, ближняя к lo",
    "Внутренняя точка, ближняя к hi",
    "Значение f в x1",
    "Значение f в x2",
    "Какую часть скобки оставил проход: [x1; hi], если f2 < f1, иначе [lo; x2]",
    "Ширина скобки после прохода со знаком: меньше 0, где округление поменяло концы местами",
    "Продолжается ли поиск: он идёт, пока ширина |hi − lo| не меньше eps; проверка — после прохода",
    "⚠ — округление поменяло порядок точек: x1 ≥ x2, точка вне [lo; hi] или lo > hi",
};
// The background of a row that rounding reordered, beside its mark.
const QColor kReorderedBackground(255, 215, 200);
}  // namespace

TPassTableModel::TPassTableModel(const GoldenSectionTrace& trace, QObject* parent)
    : QAbstractTableModel(parent), trace_(trace)
{
    // One notation per column: the "E" form for every number of a column
    // where one of them needs it (the widths always span many decades).
    QVector<bool> exponent(ColumnCount, false);
    // The first sweep writes the number cells in the plain form just to look for an "E". If one f1
    // comes out with an exponent, the whole f1 column is written that way in the second sweep. The
    // xmin row takes no part and keeps its own notation.
    exponent[Width] = true;
    for (int row = 0; row < xminRow(); ++row)
        for (int column = Lo; column <= F2; ++column)
            exponent[column] = exponent[column] || cell(row, column, {}).contains(QLatin1Char('E'));
    texts_.reserve(static_cast<int>(trace.states.size()) + 1);
    // The notation must be settled for all rows before any text is kept. The xmin row gets just
    // two texts, its name and its value under lo, so code that reads texts_ has to expect a short
    // row.
    for (int row = 0; row <= xminRow(); ++row) {
        QStringList texts;
        const int columns = row == xminRow() ? Lo + 1 : ColumnCount;
        for (int column = 0; column < columns; ++column)
            texts << cell(row, column, exponent);
        texts_.push_back(texts);
    }
}

// A flat table: a valid parent is a cell, and cells have no children. A trace of 12 states gives
// 13 rows.
int TPassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(trace_.states.size()) + 1;
}

int TPassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The range test comes first because the result's row has no state to ask about; it is never
// marked as reordered.
bool TPassTableModel::reordered(int row) const
{
    return row >= 0 && row < xminRow() && trace_.RoundingAt(static_cast<std::size_t>(row)).Any();
}

QString TPassTableModel::cell(int row, int column, const QVector<bool>& exponentColumns) const
{
    // QVector::value gives false past the end, so the empty vector of the constructor's first
    // sweep means the plain form for each column.
    const auto number = [&](long double value) {
        return exponentColumns.value(column) ? TraceNumberExponent(value) : TraceNumber(value);
    };
    if (row == xminRow()) {
        if (column == Pass)
            return QStringLiteral("xmin");
        if (column == Lo)
            return TraceNumber(trace_.xmin);
        return {};
    }
    const auto& state = trace_.states[static_cast<std::size_t>(row)];
    switch (column) {
    case Pass:
        return QString::number(state.pass);
    case Lo:
        return number(state.lo);
    case Hi:
        return number(state.hi);
    case X1:
        return number(state.x1);
    case X2:
        return number(state.x2);
    case F1:
        return number(state.f1);
    case F2:
        return number(state.f2);
    case Kept:
        // Row 0 is the start, before any pass has cut the bracket.
        if (row == 0)
            return QStringLiteral("—");
        return trace_.KeptUpper(static_cast<std::size_t>(row)) ? QStringLiteral("[x1; hi]") : QStringLiteral("[lo; x2]");
    case Width:
        // The column shows the width with its sign, while the comparison with eps takes it
        // without. If rounding left lo = 1.5 and hi = 1.25, the cell reads −0.25, yet for eps =
        // 0.1 the next column says «да», since 0.25 ≥ 0.1.
        return number(trace_.SignedWidth(static_cast<std::size_t>(row)));
    case WidthAtLeastEps:
        return trace_.Width(static_cast<std::size_t>(row)) >= trace_.eps ? QStringLiteral("да") : QStringLiteral("нет");
    case Rounding:
        return TraceRoundingMark(trace_, static_cast<std::size_t>(row));
    default:
        return {};
    }
}

QVariant TPassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Both lookups go through value(), so the cells missing from the short xmin row come out empty
    // instead of reading past its end.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return texts_.value(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole) {
        // The result's row reads from the left, beside its name.
        if (index.row() == xminRow())
            return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
        const bool numeric = index.column() != Kept && index.column() != WidthAtLeastEps && index.column() != Rounding;
        return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignHCenter));
    }
    if (role == Qt::FontRole && index.row() == xminRow()) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::BackgroundRole && reordered(index.row()))
        return QBrush(kReorderedBackground);
    // Black text goes with the fixed light background; the palette's own text colour could be too
    // pale on it in a dark theme.
    if (role == Qt::ForegroundRole && reordered(index.row()))
        return QBrush(Qt::black);
    // The order of the three tests decides the text: the result's row first, then the start, then
    // reordering. Row 0 thus explains the first pass even where its points were reordered, and its
    // colour and mark show the rounding.
    if (role == Qt::ToolTipRole && index.row() == xminRow())
        return QStringLiteral("Результат: середина самой узкой скобки, xmin = (lo + hi) / 2. ") + TraceEndText(trace_);
    if (role == Qt::ToolTipRole && index.row() == 0)
        return TraceFirstPassText(trace_);
    if (role == Qt::ToolTipRole && reordered(index.row()))
        return TraceRoundingText(trace_);
    return {};
}

QVariant TPassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers go to the base class, which numbers rows from 1, so the header's number is
    // one more than the pass in the first column.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kHeaders[section]);
    if (role == Qt::ToolTipRole)
        return QString::fromUtf8(kToolTips[section]);
    return {};
}

QStringList TPassTableModel::headerTexts() const
{
    QStringList texts;
    for (int column = 0; column < ColumnCount; ++column)
        texts << QString::fromUtf8(kHeaders[column]);
    return texts;
}

QStringList TPassTableModel::rowTexts(int row) const
{
    // A row out of range gives an empty list, not a failure.
    return texts_.value(row);
}

QString TPassTableModel::tabSeparated() const
{
    QString text = headerTexts().join(QLatin1Char('\t')) + QLatin1Char('\n');
    // The xmin line holds two fields and no trailing tabs, and the last line too ends with a line
    // feed.
    for (int row = 0; row < rowCount(); ++row)
        text += rowTexts(row).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QString TPassTableModel::csv() const
{
    // With a decimal comma, 1,5 must stay one field, so ';' parts the fields. The text [x1; hi]
    // then contains the separator and gets quotes; with a decimal point it is written bare.
    const QChar separator = DecimalSeparator() == ',' ? QLatin1Char(';') : QLatin1Char(',');
    const auto line = [&](const QStringList& fields) {
        QStringList quoted;
        for (QString field : fields) {
            if (field.contains(separator) || field.contains(QLatin1Char('"'))) {
                // Inner quotes are doubled before the outer pair is added, or the outer ones would
                // be doubled too: a"b becomes "a""b".
                field.replace(QLatin1String("\""), QLatin1String("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            quoted << field;
        }
        return quoted.join(separator) + QStringLiteral("\r\n");
    };
    QString text = line(headerTexts());
    for (int row = 0; row < rowCount(); ++row)
        text += line(rowTexts(row));
    // The explanations as comment rows, written as they are: no program
    // reads them as fields.
    for (const QString& explanation : TraceExplanations(trace_))
        text += QStringLiteral("# ") + explanation + QStringLiteral("\r\n");
    return text;
}

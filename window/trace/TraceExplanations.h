#pragma once
// What a trace's rows do not say by themselves, in words: why the search
// ended, why pass 1 is made even when the start is already narrower than
// eps, and the rows where rounding put the points out of order. The window,
// the CSV, the protocol and the report of a run write the same texts.
#include <QString>
#include <QStringList>

#include "GoldenSectionTrace.h"

// «После прохода 12 ширина … меньше eps …» and the like; where xmin comes
// from the bracket of an earlier pass than the last, that too.
QString TraceEndText(const GoldenSectionTrace& trace);
// The reason alone, short, for a table's cell: the words the batch program
// writes too (SearchEndReason, ReportLines.h), «ширина скобки стала меньше
// eps» and the like.
QString TraceEndShort(const GoldenSectionTrace& trace);
// How the points are placed (the ratio r) and why pass 1 is always made.
QString TraceFirstPassText(const GoldenSectionTrace& trace);
// The short mark of a row that rounding reordered («x1 ≥ x2; вне [lo; hi];
// lo > hi»), empty for a row in order.
QString TraceRoundingMark(const GoldenSectionTrace& trace, std::size_t pass);
// One sentence on the marked rows, empty when there are none.
QString TraceRoundingText(const GoldenSectionTrace& trace);
// What the columns mean.
QString TraceLegend();
// All of the above that applies, one paragraph each.
QStringList TraceExplanations(const GoldenSectionTrace& trace);

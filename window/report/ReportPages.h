#pragma once
// The pages of a run's report, on any paged device (a PDF writer, a
// printer): a first page with the function, the five inputs as typed, the
// date and the student's name and group; the chart with its marks and the
// check's summary; a table of every minimum against the true one of f; the
// missed minima; then each minimum's search pass by pass, with its legend
// and explanations (the first kTracesInFull in full, the rest counted).
#include <QDateTime>
#include <QString>
#include <QStringList>

class QCustomPlot;
class QPagedPaintDevice;
class TRunResults;
class TSearchTraces;

struct TReportInput {
    const TSearchTraces* traces = nullptr;  // the run's texts and its searches
    const TRunResults* results = nullptr;   // the run's minima, and the lines naming them
    QStringList listLines;                  // the list as it stands
    QCustomPlot* chart = nullptr;           // drawn as it stands
    QString checkSummary;                   // the check's one line, if any
    QString student, group;
    QDateTime when;
};

inline constexpr int kTracesInFull = 20;
// Minima in the report's table, beyond which it counts the rest: a run of
// 10^5 minima would make thousands of pages nobody hands in.
inline constexpr int kMinimaInTable = 2000;

// Writes the report; false when the device could not be painted on.
bool WriteReportPages(QPagedPaintDevice& device, const TReportInput& input);

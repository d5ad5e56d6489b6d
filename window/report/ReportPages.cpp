/*
 * Writes one run's report from top to bottom in a single pass over a paged device: inputs, chart,
 * table of minima, missed minima, then the separate searches. WriteReportPages holds the painter
 * and the page layout throughout, and the helpers supply its cell texts and the check against the
 * true minima. The results number minima from 1, while the check's brackets are looked up from 0,
 * so both counts have to stay in step. A check that throws or runs out of time still leaves a full
 * report, with less said in the verdicts and the missed minima.
 */
#include "ReportPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <QPagedPaintDevice>
#include <QPainter>

#include <qcustomplot.h>

#include "CountedNoun.h"
#include "DecimalSeparator.h"
#include "Errors.h"
#include "FloatEnv.h"
#include "GoldenSectionTrace.h"
#include "Objective.h"
#include "ProtocolPages.h"
#include "ReferenceMinimum.h"
#include "RunResults.h"
#include "ScanCheck.h"
#include "SearchTrace.h"
#include "SearchTraces.h"
#include "StrToFloat.h"
#include "TraceExplanations.h"
#include "TraceNumber.h"

namespace {
// x to 21 significant digits, with the user's separator.
QString Digits21(long double x)
{
    // One digit before the point and 20 after it make the 21, enough to tell any two 80-bit values
    // apart. With sign, point and an exponent such as E-4932 the text has 29 characters, well
    // inside the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.20LE", x);
    return QString::fromLatin1(buffer).replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
}

// f at x, or a dash where it faults.
QString FAt(long double x)
{
    // Catching EMathError here keeps one point where f cannot be computed from ending the whole
    // table; other exceptions pass on to the caller.
    try {
        return TraceNumber(f(x));
    } catch (const EMathError&) {
        return QStringLiteral("—");
    }
}

// The check of the whole run against the true minima of f, as the chart's
// overlay makes it; empty where it could not be completed.
std::unique_ptr<TScanCheck> CheckRun(const TTraceRun& run, const std::vector<FoundMinimum>& lines)
{
    try {
        const char separator = DecimalSeparator();
        const long double a = StrToFloat(run.a.toStdString(), separator);
        const long double b = StrToFloat(run.b.toStdString(), separator);
        TTruthLimits limits;
        // The deadline is a moment, not a span, so it is set right before the check to give it the
        // full five seconds.
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The ends may come in either order: a = 5, b = 1 is checked as [1; 5].
        return std::make_unique<TScanCheck>(CheckScan(std::min(a, b), std::max(a, b), lines, limits));
    } catch (...) {
        // Texts that no longer convert, a check out of time: the table says
        // what it can without it.
        return nullptr;
    }
}

QString Verdict(const TScanCheck* check, std::size_t index, const ReferenceMinimum& reference)
{
    // The index is the minimum's number less one. Without a check, or past the end of its
    // brackets, the verdict rests on the reference alone, which can tell rounding but neither a
    // found minimum nor a pole.
    if (check != nullptr && index < check->brackets.size()) {
        switch (check->brackets[index].verdict) {
        case TBracketVerdict::found:
            return QStringLiteral("найден");
        case TBracketVerdict::rounding:
            return QStringLiteral("из-за округления");
        case TBracketVerdict::pole:
            return QStringLiteral("полюс x = 0");
        }
    }
    return reference.kind == ReferenceKind::NoMinimum ? QStringLiteral("из-за округления") : QStringLiteral("—");
}
}  // namespace

bool WriteReportPages(QPagedPaintDevice& device, const TReportInput& input)
{
    // The painter has to be active before the page object takes it and stays so until end() at the
    // bottom. A device that refuses begin() gets no pages.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    TProtocolPages pages(device, painter);
    const TTraceRun& run = input.traces->run();
    const TRunResults& results = *input.results;
    const int minimumCount = results.count();
    const double pt = pages.pixelsPerPoint();

    // 1. The inputs, the date, who hands it in.
    pages.title(QStringLiteral("Отчёт: поиск локальных минимумов методом золотого сечения"));
    pages.body(QStringLiteral("Функция: f(x) = e^x/x^3 − 30·cos x"));
    pages.table({QStringLiteral("Исходные данные"), QStringLiteral("как введены")},
                {{QStringLiteral("Начало интервала a"), run.a},
                 {QStringLiteral("Конец интервала b"), run.b},
                 {QStringLiteral("Шаг поиска h"), run.h},
                 {QStringLiteral("Погрешность eps"), run.eps},
                 {QStringLiteral("Шаг таблицы"), run.tableStep}});
    const QString blank = QStringLiteral("______________________________");
    pages.body(QStringLiteral("Дата: %1").arg(input.when.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    // A name of spaces counts as empty and leaves a line to fill in by hand; the group below is
    // treated alike.
    pages.body(QStringLiteral("Студент: %1").arg(input.student.trimmed().isEmpty() ? blank : input.student.trimmed()));
    pages.body(QStringLiteral("Группа: %1").arg(input.group.trimmed().isEmpty() ? blank : input.group.trimmed()));
    pages.body(QStringLiteral(
        "Метод: интервал просматривается с шагом h; точка x, в которой f(x) < f(x − h) и f(x) < f(x + h), даёт "
        "скобку [x − h; x + h], которую золотое сечение сужает, пока её ширина не станет меньше eps (внутренние "
        "точки на доле r = 0,381966011 ширины от концов). xmin — середина последней (самой узкой) скобки. "
        "Вычисления — в 80-битной арифметике."));

    // 2. The chart with its marks and the check's summary.
    pages.heading(QStringLiteral("График f(x)"));
    if (input.chart != nullptr) {
        // The height is 62 % of the width, but at most 330 points: a width of 510 points gives
        // 316, and from about 533 points on the cap decides.
        const int height = std::min(static_cast<int>(pages.width() * 0.62), static_cast<int>(330 * pt));
        pages.picture(height, [&](const QRect& area) {
            // Drawn at the chart's size in points, scaled onto the page.
            const QSize size(static_cast<int>(area.width() / pt), static_cast<int>(area.height() / pt));
            // Dividing by pt keeps the chart's fonts and pens at their size in points, and the
            // factor 3 adds pixels for print. At 300 dpi, with pt about 4.17, an area 2125 pixels
            // wide is laid out as 510 and rendered 1530 pixels wide before it is stretched.
            painter.drawPixmap(area, input.chart->toPixmap(size.width(), size.height(), 3.0));
        });
    }
    if (!input.checkSummary.isEmpty())
        pages.body(QStringLiteral("Проверка по истинным минимумам f: ") + input.checkSummary);

    // 3. Every minimum against the true one.
    std::vector<FoundMinimum> lines;
    lines.reserve(static_cast<std::size_t>(minimumCount));
    // Minimum n lands in lines[n − 1], the position by which its verdict is looked up later. All
    // of them go in, not just those the table shows, so that the check judges the whole run.
    for (int number = 1; number <= minimumCount; ++number)
        lines.push_back(*results.found(number));
    const std::unique_ptr<TScanCheck> check = CheckRun(run, lines);
    // Each table row's line of the list, read in one pass over the list.
    std::vector<QString> lineOf(static_cast<std::size_t>(std::min(minimumCount, kMinimaInTable)) + 1);
    // Slot 0 stays unused so that numbers serve as indexes. With 5000 minima there are 2001 slots,
    // and lines of minima 2001 and up are dropped, as are lines that give no number from 1 up.
    // Where two lines give the same number, the later one stays.
    for (const QString& text : input.listLines) {
        const int number = results.minimumOfLine(text);
        if (number >= 1 && static_cast<std::size_t>(number) < lineOf.size())
            lineOf[static_cast<std::size_t>(number)] = text;
    }
    pages.heading(QStringLiteral("Найденные минимумы: %1").arg(CountMinima(minimumCount)));
    const QStringList headers{QStringLiteral("n"),      QStringLiteral("Строка списка"),
                              QStringLiteral("xmin (21 знак)"), QStringLiteral("f(xmin)"),
                              QStringLiteral("x*"),     QStringLiteral("|xmin − x*|"),
                              QStringLiteral("≤ eps/2"), QStringLiteral("Вердикт"),
                              QStringLiteral("Проходы"), QStringLiteral("Конец поиска")};
    QVector<QStringList> rows;
    std::size_t index = 0;
    {
        // Lives for this block, so that every row is computed under one floating-point setting,
        // and ends before the table is drawn.
        const TCoreFloatingPoint setting;
        for (int number = 1; number <= minimumCount; ++number) {
            const FoundMinimum& minimum = *results.found(number);
            // Leaving here also keeps the lineOf access below in range, since index is number − 1.
            if (static_cast<int>(index) >= kMinimaInTable)
                break;
            const QString& line = lineOf[static_cast<std::size_t>(number)];
            // The search is traced again from the stored minimum to get its passes back. Taking
            // the last state needs a trace with at least its start in it.
            const GoldenSectionTrace trace = TraceGoldenSection(minimum, run.epsValue);
            const auto& last = trace.states.back();
            const ReferenceMinimum reference =
                FindReferenceMinimum(trace.xLeft, trace.xRight, last.lo, last.hi, trace.xmin);
            const bool known = reference.kind == ReferenceKind::Inside ||
                               reference.kind == ReferenceKind::OutsideLastBracket;
            // The zero for an unknown x* is a filler: the cells below test known first and show a
            // dash instead. For eps = 0.001 and a last bracket [2.0000; 2.0008], xmin is 2.0004;
            // x* = 2.0001 lies 0.0003 away, within eps/2 = 0.0005, while x* = 2.0012 lies 0.0008
            // away and gets «нет».
            const long double distance = known ? std::fabs(trace.xmin - reference.x) : 0;
            rows.push_back({QString::number(number), line, Digits21(trace.xmin), FAt(trace.xmin),
                            known ? TraceNumber(reference.x) : QStringLiteral("нет в скобке"),
                            known ? TraceNumber(distance) : QStringLiteral("—"),
                            known ? (distance <= trace.eps / 2 ? QStringLiteral("да") : QStringLiteral("нет"))
                                  : QStringLiteral("—"),
                            Verdict(check.get(), index, reference),
                            QString::number(trace.Passes()), TraceEndShort(trace)});
            ++index;
        }
    }
    if (rows.isEmpty())
        pages.body(QStringLiteral("Минимумов в списке нет."));
    else
        pages.table(headers, rows);
    if (minimumCount > kMinimaInTable)
        pages.body(QStringLiteral("Показаны первые %1; ещё %2 — в списке программы.")
                       .arg(CountMinima(kMinimaInTable),
                            CountMinima(static_cast<long long>(minimumCount) - kMinimaInTable)));
    pages.body(QStringLiteral("eps/2 = %1. x* — истинный минимум f в скобке (f'(x*) = 0, доказан интервальной "
                              "арифметикой). «Из-за округления» — строку дала скобка, в которой значения f различаются "
                              "меньше их ошибок округления.")
                   .arg(TraceNumber(run.epsValue / 2)));

    // 4. The minima the search step passed by.
    pages.heading(QStringLiteral("Пропущенные минимумы"));
    // A check that did not finish must not read as "none missed", so it is told apart before the
    // count is looked at.
    if (check == nullptr) {
        pages.body(QStringLiteral("Проверка не завершена: пропущенные минимумы не известны."));
    } else if (check->missedCount == 0) {
        pages.body(QStringLiteral("Нет: каждый минимум f на проверенном интервале найден."));
    } else {
        QVector<QStringList> missed;
        for (std::size_t i = 0; i < check->missed.size() && static_cast<int>(i) < kMinimaInTable; ++i)
            missed.push_back({QString::number(i + 1), TraceNumber(check->missed[i].x)});
        pages.body(QStringLiteral("Шаг поиска прошёл мимо %1 %2:")
                       .arg(check->missedCount)
                       .arg(RussianPlural(check->missedCount, QStringLiteral("минимума"), QStringLiteral("минимумов"),
                                          QStringLiteral("минимумов"))));
        pages.table({QStringLiteral("№"), QStringLiteral("x*")}, missed);
        // The rest is counted from missedCount, not from the list: 2500 missed minima show 2000
        // rows and "и ещё 500".
        if (check->missedCount > missed.size())
            pages.body(QStringLiteral("и ещё %1.").arg(check->missedCount - missed.size()));
    }

    // 5. Each search pass by pass.
    int written = 0;
    for (int number = 1; number <= minimumCount; ++number) {
        if (written == kTracesInFull)
            break;
        pages.newPage();
        // The trace window is built just to write its pages and goes at the end of the turn, so
        // these loops hold one at a time.
        TSearchTraceWindow trace(number, run, *results.found(number));
        trace.writeProtocolPages(pages, false);
        ++written;
    }
    // Here written is the smaller of the count and kTracesInFull: 35 minima give 20 traces and a
    // note about 15 more.
    if (minimumCount > written)
        pages.body(QStringLiteral("Ход поиска показан для первых %1; ещё %2 — в окне «Ход поиска» каждого.")
                       .arg(CountMinima(written), CountMinima(static_cast<long long>(minimumCount) - written)));
    // Ending the painter finishes the document, so a caller may use the device's output only after
    // this returns.
    return painter.end();
}

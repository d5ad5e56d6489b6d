/*
 * Turns a finished golden-section trace into the Russian prose that explains it: why the search
 * stopped, what pass 0 is, and where rounding put the points or ends out of order. Every function
 * here reads the trace and returns text, with no state kept between calls. TraceExplanations
 * gathers the paragraphs in reading order, and the protocol prints them under its table, after the
 * legend. The rounding paragraph rests on one walk over the states, while the mark for a single
 * row asks the trace about that pass alone.
 */
#include "TraceExplanations.h"

#include "CountedNoun.h"
#include "Metod_zolotogo_sechenia.h"
#include "ReportLines.h"
#include "TraceNumber.h"

namespace {
using End = GoldenSectionTrace::End;

// The largest size_t, since 0 cannot mean "none": pass 0 is a real row.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The first pass of each kind of reordering, kNone for none, and how many
// rows have one.
struct FirstReordered {
    std::size_t pointsCrossed = kNone, pointOutside = kNone, endsCrossed = kNone;
    std::size_t rows = 0;
};

// One walk in pass order, so the first hit of each kind is its earliest pass. If pass 40 has x1 ≥
// x2 and pass 41 has that and lo > hi, the result is pointsCrossed 40, endsCrossed 41 and rows 2.
FirstReordered FindReordered(const GoldenSectionTrace& trace)
{
    FirstReordered first;
    // Once set, a pass number is kept; later passes of the same kind leave it alone.
    const auto note = [](std::size_t& at, bool holds, std::size_t n) {
        if (holds && at == kNone)
            at = n;
    };
    for (std::size_t n = 0; n < trace.states.size(); ++n) {
        const auto rounding = trace.RoundingAt(n);
        if (!rounding.Any())
            continue;
        // Counted once per row, however many kinds of reordering the row shows.
        ++first.rows;
        note(first.pointsCrossed, rounding.pointsCrossed, n);
        note(first.pointOutside, rounding.pointOutside, n);
        note(first.endsCrossed, rounding.endsCrossed, n);
    }
    return first;
}
}  // namespace

QString TraceEndText(const GoldenSectionTrace& trace)
{
    const auto end = trace.Ended();
    QString text;
    // There is no default: a new kind of end needs its own case here, or its reason is left out of
    // the text.
    switch (end.kind) {
    case End::WidthBelowEps:
        text = QStringLiteral("Почему поиск закончен: после прохода %1 ширина скобки |hi − lo| = %2 стала меньше "
                              "eps = %3.")
                   .arg(end.pass)
                   .arg(TraceNumber(trace.Width(end.pass)), TraceNumber(trace.eps));
        break;
    case End::Repeat:
        // Each arg call fills the lowest markers still open, so the order of the calls must follow
        // %1, %2, %3: eps, the last pass, then the pass it repeats.
        text = QStringLiteral("Почему поиск закончен: ширина так и не стала меньше eps = %1 (скобка не может быть уже "
                              "шага 80-битных чисел), но состояние после прохода %2 (lo, hi, x1, x2, f1, f2) в "
                              "точности повторяет состояние после прохода %3. Каждый проход зависит только от "
                              "состояния, поэтому дальше поиск лишь ходил бы по уже пройденным состояниям, и скобки "
                              "уже прежней не будет.")
                   .arg(TraceNumber(trace.eps))
                   .arg(end.pass)
                   .arg(end.repeatOf);
        break;
    case End::Stall:
        text = QStringLiteral("Почему поиск закончен: ширина так и не стала меньше eps = %1, и %2 подряд не дали "
                              "скобки уже самой узкой (предохранитель от бесконечного поиска).")
                   .arg(TraceNumber(trace.eps), CountPasses(golden_section::kStallPasses));
        break;
    case End::PassCap:
        text = QStringLiteral("Почему поиск закончен: ширина так и не стала меньше eps = %1, и сделано %2 "
                              "(предохранитель от бесконечного поиска).")
                   .arg(TraceNumber(trace.eps), CountPasses(golden_section::kMaxPasses));
        break;
    }
    // Added when an earlier pass, other than pass 0, had the narrowest bracket: with the end at
    // pass 60 and the narrowest at 57, the text names 57 and its width.
    if (end.narrowestPass != end.pass && end.narrowestPass != 0)
        text += QStringLiteral(" xmin — середина самой узкой скобки, скобки прохода %1 (шириной %2), а не последней.")
                    .arg(end.narrowestPass)
                    .arg(TraceNumber(trace.Width(end.narrowestPass)));
    return text;
}

QString TraceEndShort(const GoldenSectionTrace& trace)
{
    return QString::fromStdString(SearchEndReason(trace.outcome.end));
}

QString TraceFirstPassText(const GoldenSectionTrace& trace)
{
    // The ratio's digits are written out in the text, so they must change together with the
    // search's own ratio. For the bracket [0; 10] they give x1 = 3.81966011 and x2 = 6.18033989.
    QString text = QStringLiteral(
        "Проход 0 — начало: x1 = lo + r·(hi − lo) и x2 = hi − r·(hi − lo), где r = 0,381966011 — доля золотого "
        "сечения (3 − √5)/2, взятая до девяти знаков; каждый проход оставляет 1 − r = 0,618033989 скобки. Один "
        "проход делается всегда: ширина сравнивается с eps только после прохода.");
    // A starting width equal to eps does not count as narrower, so the sentence is then left out.
    if (!trace.states.empty() && !(trace.Width(0) >= trace.eps))
        text += QStringLiteral(" Здесь скобка уже в начале уже eps (%1 < %2), и всё же проход 1 сделан.")
                    .arg(TraceNumber(trace.Width(0)), TraceNumber(trace.eps));
    return text;
}

// One row can carry several marks, joined by semicolons after a single warning sign; a row in
// normal order gives an empty string.
QString TraceRoundingMark(const GoldenSectionTrace& trace, std::size_t pass)
{
    const auto rounding = trace.RoundingAt(pass);
    QStringList marks;
    if (rounding.pointsCrossed)
        marks << QStringLiteral("x1 ≥ x2");
    if (rounding.pointOutside)
        marks << QStringLiteral("точка вне [lo; hi]");
    if (rounding.endsCrossed)
        marks << QStringLiteral("lo > hi");
    return marks.isEmpty() ? QString() : QStringLiteral("⚠ ") + marks.join(QStringLiteral("; "));
}

QString TraceRoundingText(const GoldenSectionTrace& trace)
{
    const FirstReordered first = FindReordered(trace);
    // The empty string tells TraceExplanations to leave the paragraph out.
    if (first.rows == 0)
        return {};
    QStringList from;
    if (first.pointsCrossed != kNone)
        from << QStringLiteral("x1 ≥ x2 с прохода %1").arg(first.pointsCrossed);
    if (first.pointOutside != kNone)
        from << QStringLiteral("точка вне [lo; hi] с прохода %1").arg(first.pointOutside);
    if (first.endsCrossed != kNone)
        from << QStringLiteral("lo > hi с прохода %1").arg(first.endsCrossed);
    return QStringLiteral("Строки со знаком ⚠ (%1: %2) показывают работу округления: скобка стала шириной всего в "
                          "несколько шагов 80-битных чисел, точки ближе друг к другу, чем позволяет шаг представимых "
                          "чисел, и каждое округление сдвигает их на целый шаг — так точки меняются местами, выходят "
                          "из скобки, а её концы переходят друг через друга (ширина hi − lo тогда отрицательна). "
                          "В точной арифметике этого не бывает.")
        .arg(CountLines(static_cast<long long>(first.rows)), from.join(QStringLiteral(", ")));
}

// The same for every trace. On a tie, f1 = f2, the rule stated here keeps [lo; x2], so it must
// stay in step with the comparison the search makes.
QString TraceLegend()
{
    return QStringLiteral("Обозначения: lo и hi — концы скобки после прохода; x1 и x2 — внутренние точки (x1 ближе к "
                          "lo); f1 = f(x1), f2 = f(x2); проход оставляет [x1; hi], если f2 < f1, иначе [lo; x2]; "
                          "ширина — hi − lo со знаком; «|hi − lo| ≥ eps» — продолжается ли поиск; xmin — середина "
                          "самой узкой скобки, (lo + hi)/2.");
}

QStringList TraceExplanations(const GoldenSectionTrace& trace)
{
    QStringList texts{TraceFirstPassText(trace), TraceEndText(trace)};
    if (const QString rounding = TraceRoundingText(trace); !rounding.isEmpty())
        texts << rounding;
    return texts;
}

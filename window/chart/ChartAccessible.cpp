/*
 * Puts the chart before assistive technology as a tree and a set of texts. A factory makes the
 * interface when Qt asks for one for a TChart; its children are the chart's child widgets followed
 * by the items of marks_, so a mark's child index is the widget count plus its place among the
 * marks. Name, description and result are composed from the chart's present state at each request,
 * with no copy kept here. The announcing functions therefore send bare events, after which a
 * reader asks for the text again, and they must be called once the chart has already changed.
 */
#include "ChartAccessible.h"

#include <algorithm>

#include <QAccessible>
#include <QStringList>

#include "Announcer.h"
#include "Chart.h"
#include "CountedNoun.h"
#include "DecimalSeparator.h"
#include "TruthOverlay.h"

namespace {
// The most minima that the chart's description names one by one.
constexpr qsizetype kMinimaNamed = 20;

const QString kChartName = QStringLiteral("График f(x)");
const QString kChartKeys = QStringLiteral(
    "Клавиши: F6 — к графику и обратно, Escape — назад; стрелки — сдвинуть, плюс и минус — масштаб, "
    "Home — весь график; Tab и Shift+Tab — от минимума к минимуму; клавиша меню или Shift+F10 — меню.");

// A coordinate of the view as a person reads it: seven significant digits,
// the user's decimal separator.
QString Coordinate(double value)
{
    // The 'g' format drops trailing zeros and turns to an exponent for large or tiny values: 0.5
    // stays 0.5, 12345678 becomes 1.234568e+07. QString::number writes a point whatever the
    // locale, so the replacement below has one known character to look for.
    QString text = QString::number(value, 'g', 7);
    text.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
    return text;
}

// Qt calls this with the object's own class name and then with those of its bases, so a class
// derived from TChart is served too. A nullptr leaves the object to Qt's other factories.
QAccessibleInterface* ChartInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TChart"))
        return new TChartAccessible(static_cast<TChart*>(object));
    return nullptr;
}

}  // namespace

void InstallChartAccessibility()
{
    // The static's initialiser runs on the first call alone, so calling the function again does
    // not register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(ChartInterface);
        return true;
    }();
    (void)installed;
}

TChartAccessible::TChartAccessible(TChart* chart) : QAccessibleWidget(chart, QAccessible::Chart), marks_(chart) {}

int TChartAccessible::childCount() const
{
    // With 2 child widgets, 5 listed minima and 1 missed one this gives 8: indices 0–1 are
    // widgets, 2–6 the list, 7 the missed minimum. child() and the two index methods must keep to
    // the same layout.
    return QAccessibleWidget::childCount() + TChartMarkItems::count(*chart());
}

QAccessibleInterface* TChartAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    // With 2 widgets, index 4 is mark 2. An index past the last mark comes back from item() as
    // nullptr.
    return index < widgets ? QAccessibleWidget::child(index) : marks_.item(index - widgets);
}

int TChartAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The marks are asked first, as their items have no QObject by which the base class could find
    // them; -1 means that the child is not a mark of this chart.
    const int mark = marks_.indexOf(child);
    return mark >= 0 ? QAccessibleWidget::childCount() + mark : QAccessibleWidget::indexOfChild(child);
}

int TChartAccessible::indexOfMinimum(int number) const
{
    const TMinimumMark* mark = chart()->minimumMarks().find(number);
    if (mark == nullptr)
        return -1;
    // The subtraction gives the mark's place in the list, which requires that find() points into
    // the very array that minima() returns. The third minimum behind 2 widgets gets 2 + 2 = 4.
    return QAccessibleWidget::childCount() + static_cast<int>(mark - chart()->minima().constData());
}

QAccessibleInterface* TChartAccessible::focusChild() const
{
    // Without the focus on the chart itself, a child widget may have it, which the base class
    // finds out. The highlight counts only while the chart has the focus.
    if (!chart()->hasFocus())
        return QAccessibleWidget::focusChild();
    const int index = indexOfMinimum(chart()->highlightedMinimum());
    return index >= 0 ? child(index) : QAccessibleWidget::focusChild();
}

TChart* TChartAccessible::chart() const
{
    return static_cast<TChart*>(widget());
}

QString TChartAccessible::text(QAccessible::Text t) const
{
    // Read afresh every time: the chart changes with every run and mark.
    switch (t) {
    case QAccessible::Name: return ChartAccessibleName(*chart());
    case QAccessible::Description: return ChartDescription(*chart());
    default: return QAccessibleWidget::text(t);
    }
}

QStringList TChartAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    names << showMenuAction();
    return names;
}

void TChartAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction()) {
        // The menu is opened with popup(), which does not wait for a choice, so the caller is not
        // held up while the menu is open.
        chart()->openMenuAtHighlight();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QString ChartAccessibleName(const TChart& chart)
{
    // Number 0 stands for no highlight. The tooltip has its numbers on separate lines; joined with
    // commas below, they read as one phrase.
    if (!chart.hasFocus() || chart.highlightedMinimum() == 0)
        return kChartName;
    return kChartName + QStringLiteral(". ")
           + chart.minimumToolTip(chart.highlightedMinimum()).replace(QLatin1Char('\n'), QStringLiteral(", "));
}

QString ChartDescription(const TChart& chart)
{
    QStringList parts;
    const auto data = chart.series()->data();
    if (data->isEmpty()) {
        parts << QStringLiteral("Точек нет.");
    } else {
        // The graph's container keeps its points sorted by key, so the first and the last are the
        // ends of the interval. Stepping back from constEnd() needs at least one point, which the
        // branch above ensures.
        parts << QStringLiteral("Интервал от %1 до %2, %3.")
                     .arg(Coordinate(data->constBegin()->key), Coordinate((data->constEnd() - 1)->key),
                          CountedNoun(data->size(), QStringLiteral("точка"), QStringLiteral("точки"),
                                      QStringLiteral("точек")));
    }
    if (chart.runStopped())
        parts << QStringLiteral("Поиск был остановлен: показано найденное до остановки.");
    const auto& minima = chart.minima();
    if (minima.isEmpty()) {
        parts << QStringLiteral("Минимумов нет.");
    } else {
        // A run far to the left has a minimum every 2π, up to hundreds of
        // thousands: the description, built anew at every reading, names
        // the first few and counts the rest, as nobody listens to more.
        QStringList marks;
        // With 25 minima the loop names 20 and the rest reads "и ещё 5"; with 20 or fewer there is
        // no rest.
        const qsizetype named = std::min<qsizetype>(minima.size(), kMinimaNamed);
        for (qsizetype i = 0; i < named; ++i)
            marks << QStringLiteral("%1) x = %2, f = %3").arg(minima[i].number).arg(minima[i].xText(), minima[i].yText());
        QString rest;
        if (named < minima.size())
            rest = QStringLiteral("; и ещё %1").arg(minima.size() - named);
        parts << CountMinima(minima.size()) + QStringLiteral(": ") + marks.join(QStringLiteral("; ")) + rest + QLatin1Char('.');
    }
    // The check's summary whole, which the plot may show shortened.
    if (!chart.checkSummary().isEmpty())
        parts << QStringLiteral("Проверка: %1.").arg(chart.checkSummary());
    parts << kChartKeys;
    // Each part ends with its own full stop, so a space is enough between them.
    return parts.join(QLatin1Char(' '));
}

QString ChartResultSpoken(const TChart& chart)
{
    const qsizetype n = chart.minima().size();
    QString text = chart.runStopped() ? QStringLiteral("Поиск остановлен. ") : QString();
    // The Russian verb agrees with the count: 1, 21 and 101 take the singular "Найден", while 11
    // and 111, though they end in 1, take "Найдено", as do the others.
    if (n == 0)
        text += QStringLiteral("Минимумов не найдено.");
    else
        text += QStringLiteral("%1 %2.").arg(n % 10 == 1 && n % 100 != 11 ? QStringLiteral("Найден")
                                                                            : QStringLiteral("Найдено"),
                                              CountedNoun(n, QStringLiteral("минимум"), QStringLiteral("минимума"),
                                                          QStringLiteral("минимумов")));
    // A chart without an overlay, or whose overlay has no summary text, is announced by its count
    // alone.
    if (const TTruthOverlay* truth = TruthOf(chart); truth != nullptr && !truth->summaryText().isEmpty())
        text += QLatin1Char(' ') + truth->summaryText();
    return text;
}

void AnnounceChartView(TChart& chart)
{
    // The ranges come from the axes, not from the picture, so they are already right when a key
    // handler has merely queued the replot.
    const QCPRange x = chart.xAxis->range(), y = chart.yAxis->range();
    Announce(&chart, QStringLiteral("x от %1 до %2, y от %3 до %4")
                         .arg(Coordinate(x.lower), Coordinate(x.upper), Coordinate(y.lower), Coordinate(y.upper)));
}

void AnnounceChartChange(TChart& chart) noexcept
{
    QAccessibleEvent event(&chart, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void AnnounceChartName(TChart& chart) noexcept
{
    // The name goes first and without regard to the focus: when the chart loses the focus its name
    // shortens again, and that must be told although no focus event follows.
    QAccessibleEvent event(&chart, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    // The highlighted mark's item takes the focus, which a screen reader
    // speaks; without a highlight the chart itself has it again.
    if (!chart.hasFocus())
        return;
    // The cast gives nullptr if Qt has no interface for the chart or one of another class; the
    // focus event then speaks of the chart as a whole.
    auto* iface = dynamic_cast<TChartAccessible*>(QAccessible::queryAccessibleInterface(&chart));
    QAccessibleEvent focus(&chart, QAccessible::Focus);
    if (iface != nullptr) {
        // An index of -1 leaves the event's child unset, which in Qt means the object itself.
        // Otherwise the index must be the one child() understands, as the reader fetches the item
        // through it.
        const int index = iface->indexOfMinimum(chart.highlightedMinimum());
        if (index >= 0)
            focus.setChild(index);
    }
    QAccessible::updateAccessibility(&focus);
}

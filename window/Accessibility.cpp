#include "Accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

#include "Chart.h"
#include "ChartAccessible.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Unit1.h"

namespace {
// The most minima that the chart's description names one by one.
constexpr qsizetype kMinimaNamed = 20;


const QString kChartName = QStringLiteral("График f(x)");
const QString kSignedField = QStringLiteral("Цифры, запятая и минус; Enter — к следующему полю");
const QString kUnsignedField = QStringLiteral("Цифры и запятая; Enter — к следующему полю");
const QString kLastField = QStringLiteral("Цифры и запятая; Enter — к кнопке «Найти минимум»");
const QString kChartKeys = QStringLiteral(
    "Клавиши: F6 — к графику и обратно, Escape — назад; стрелки — сдвинуть, плюс и минус — масштаб, "
    "Home — весь график; Tab и Shift+Tab — от минимума к минимуму; клавиша меню или Shift+F10 — меню.");

// The interfaces that Qt's own do not give: the chart's, and the window's
// as a window (Qt takes a plain widget for a part of one).
QAccessibleInterface* WindowInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TChart"))
        return new TChartAccessible(static_cast<TChart*>(object));
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<TForm1*>(object), QAccessible::Window);
    return nullptr;
}

// A coordinate of the view as a person reads it: seven significant digits,
// the user's decimal separator.
QString Coordinate(double value)
{
    QString text = QString::number(value, 'g', 7);
    text.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
    return text;
}

}  // namespace

void NameControls(TForm1& form)
{
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterface);
        return true;
    }();
    (void)installed;

    struct Field {
        TEdit* edit;
        const char* name;
        const QString& description;
    };
    for (const Field& field : {Field{form.Edit1, "Начало интервала", kSignedField},
                               Field{form.Edit2, "Конец интервала", kSignedField},
                               Field{form.Edit3, "Шаг поиска", kUnsignedField},
                               Field{form.Edit4, "Погрешность", kUnsignedField},
                               Field{form.Edit5, "Шаг таблицы", kLastField}}) {
        field.edit->setAccessibleName(QString::fromUtf8(field.name));
        field.edit->setAccessibleDescription(field.description);
    }
    // The captions stand above their fields; the interval's names both.
    form.Label1->setBuddy(form.Edit1);
    form.Label2->setBuddy(form.Edit3);
    form.Label3->setBuddy(form.Edit4);
    form.Label4->setBuddy(form.Edit5);
    form.Label5->setBuddy(form.Memo1);

    form.Memo1->setAccessibleName(QStringLiteral("Минимумы функции"));
    form.Memo1->setAccessibleDescription(
        QStringLiteral("По строке на минимум; клавиша меню — копировать минимумы; F6 — к графику"));
    form.Chart1->setAccessibleName(kChartName);
    // The buttons keep the names Qt gives them: their captions.
}

QString CountedNoun(long long n, const QString& one, const QString& few, const QString& many)
{
    const long long last = n % 10, lastTwo = n % 100;
    const QString& noun = last == 1 && lastTwo != 11                                    ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                                       : many;
    return QString::number(n) + QLatin1Char(' ') + noun;
}

QString ChartAccessibleName(const TChart& chart)
{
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
        parts << QStringLiteral("Интервал от %1 до %2, %3.")
                     .arg(Coordinate(data->constBegin()->key), Coordinate((data->constEnd() - 1)->key),
                          CountedNoun(data->size(), QStringLiteral("точка"), QStringLiteral("точки"),
                                      QStringLiteral("точек")));
    }
    const auto& minima = chart.minima();
    if (minima.isEmpty()) {
        parts << QStringLiteral("Минимумов нет.");
    } else {
        // A run far to the left has a minimum every 2π, up to hundreds of
        // thousands: the description, built anew at every reading, names
        // the first few and counts the rest, as nobody listens to more.
        QStringList marks;
        const qsizetype named = std::min<qsizetype>(minima.size(), kMinimaNamed);
        for (qsizetype i = 0; i < named; ++i)
            marks << QStringLiteral("%1) x = %2, f = %3").arg(minima[i].number).arg(minima[i].xText, minima[i].yText);
        QString rest;
        if (named < minima.size())
            rest = QStringLiteral("; и ещё %1").arg(minima.size() - named);
        parts << CountedNoun(minima.size(), QStringLiteral("минимум"), QStringLiteral("минимума"),
                             QStringLiteral("минимумов"))
                     + QStringLiteral(": ") + marks.join(QStringLiteral("; ")) + rest + QLatin1Char('.');
    }
    parts << kChartKeys;
    return parts.join(QLatin1Char(' '));
}

void AnnounceChartChange(TChart& chart) noexcept
{
    QAccessibleEvent event(&chart, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void AnnounceChartName(TChart& chart) noexcept
{
    QAccessibleEvent event(&chart, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// The window's controls as assistive technology reads them: each field's
// Russian name and what it takes, the labels tied to the fields they stand
// above; the chart speaks for itself (ChartAccessible.h).
#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPlainTextEdit>

#include "Chart.h"
#include "ChartAccessible.h"
#include "Edit.h"

namespace {
const QString kSignedField = QStringLiteral("Цифры, запятая и минус; Enter — к следующему полю");
const QString kUnsignedField = QStringLiteral("Цифры и запятая; Enter — к следующему полю");
const QString kLastField = QStringLiteral("Цифры и запятая; Enter — к кнопке «Найти минимум»");
// The window as a window (Qt takes a plain widget for a part of one).
QAccessibleInterface* WindowInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<TForm1*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void TForm1::nameControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterface);
        InstallChartAccessibility();
        return true;
    }();
    (void)installed;

    struct Field {
        TEdit* edit;
        const char* name;
        const QString& description;
    };
    for (const Field& field : {Field{Edit1, "Начало интервала", kSignedField},
                               Field{Edit2, "Конец интервала", kSignedField},
                               Field{Edit3, "Шаг поиска", kUnsignedField},
                               Field{Edit4, "Погрешность", kUnsignedField},
                               Field{Edit5, "Шаг таблицы", kLastField}}) {
        field.edit->setAccessibleName(QString::fromUtf8(field.name));
        field.edit->setAccessibleDescription(field.description);
    }
    // The captions stand above their fields; the interval's names both.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit3);
    Label3->setBuddy(Edit4);
    Label4->setBuddy(Edit5);
    Label5->setBuddy(Memo1);

    Memo1->setAccessibleName(QStringLiteral("Минимумы функции"));
    Memo1->setAccessibleDescription(
        QStringLiteral("По строке на минимум; клавиша меню — копировать минимумы; F6 — к графику"));
    Chart1->setAccessibleName(ChartAccessibleName(*Chart1));
    // The buttons keep the names Qt gives them: their captions.
}

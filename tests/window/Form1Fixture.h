#pragma once
// The window under test: a fresh TForm1, shown and active, its fields set
// and Button1 pressed through real events; what the chart and the list hold;
// the texts of the program's messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "Button.h"
#include "DecimalSeparator.h"
#include "Edit.h"
#include "Errors.h"
#include "ModalWatchdog.h"
#include "StrToFloat.h"
#include "TabulateFunction.h"
#include "Unit1.h"


inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

inline const char* const kEmptyField = "Ошибка ввода данных!\nВсе поля должны быть заполнены!";
inline const char* const kInterval = "Ошибка ввода данных!\nИнтервал задан неправильно!";
inline const char* const kSignedField = "Вводить можно только цифры, запятую и минус!";
inline const char* const kUnsignedField = "Вводить можно только цифры и запятую!";
inline const char* const kSearchStepNotPositive = "Ошибка ввода данных!\nШаг поиска должен быть больше нуля!";
inline const char* const kSearchStepTooSmall = "Ошибка ввода данных!\nШаг поиска слишком мал для этого интервала!";
inline const char* const kTableStepNotPositive = "Ошибка ввода данных!\nШаг таблицы должен быть больше нуля!";
inline const char* const kTableStepTooSmall = "Ошибка ввода данных!\nШаг таблицы слишком мал для этого интервала!";
inline const char* const kTableTooLarge =
    "Ошибка ввода данных!\nШаг таблицы слишком мал: в графике было бы больше 1000000 точек!";
inline const char* const kListTooLarge =
    "Ошибка ввода данных!\nШаг поиска слишком мал: в списке было бы больше 5000000 минимумов!";

// ---- The window -----------------------------------------------------------

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

inline std::vector<Point> SeriesPoints(const TForm1& form)
{
    std::vector<Point> points;
    for (auto it = form.Series1->data()->constBegin(); it != form.Series1->data()->constEnd(); ++it)
        points.push_back({it->key, it->value});
    return points;
}

inline QStringList MemoLines(const TForm1& form)
{
    const QString text = form.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// What the function table gives for these texts, up to its failure: the
// points the chart must hold after a run.
inline std::vector<Point> TablePoints(const QString& a, const QString& b, const QString& step)
{
    std::vector<Point> points;
    const char separator = DecimalSeparator();
    try {
        TabulateFunction(
            StrToFloat(a.toStdString(), separator), StrToFloat(b.toStdString(), separator),
            [&] { return StrToFloat(step.toStdString(), separator); },
            [&](double x, double y, const std::string&, TColor) { points.push_back({x, y}); });
    } catch (const Exception&) {
    }
    return points;
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        openFreshForm();
    }

    // A new window in place of the old one, shown and active.
    void openFreshForm()
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        // A test that failed halfway may leave a menu open or a file dialog
        // expected: neither outlives it.
        onFileDialog = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
        SetDecimalSeparator(',');
    }

    void setTexts(const std::vector<const char*>& texts)
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        for (size_t i = 0; i < texts.size() && i < 5; ++i)
            if (texts[i] != nullptr)
                edits[i]->setText(Text(texts[i]));
    }

    // A press of Button1 by the mouse; the boxes it shows.
    std::vector<Box> press(Qt::Key closeBy = Qt::Key_Return)
    {
        return BoxesDuring([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); }, closeBy);
    }

    TEdit* edit(int number) const
    {
        TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5};
        return edits[number - 1];
    }

    std::unique_ptr<TForm1> form;
};

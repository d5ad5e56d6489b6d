#pragma once
// The find-minimum command's checks of its texts, without the window: the
// empty-field and interval messages, the conversion of the four numbers, and
// the refusal of steps with which a walk would never end. Messages are UTF-8;
// their two lines are parted by a carriage return, as the message box shows
// them.
#include <optional>
#include <string>

#include "WorkCount.h"
#include "WorkEstimate.h"

inline const std::string kEmptyFieldMessage = "Ошибка ввода данных!\rВсе поля должны быть заполнены!";
inline const std::string kIntervalMessage = "Ошибка ввода данных!\rИнтервал задан неправильно!";
// Steps with which a walk would never end or never finish in useful time.
inline const std::string kSearchStepNotPositive = "Ошибка ввода данных!\rШаг поиска должен быть больше нуля!";
inline const std::string kSearchStepTooSmall = "Ошибка ввода данных!\rШаг поиска слишком мал для этого интервала!";
inline const std::string kTableStepNotPositive = "Ошибка ввода данных!\rШаг таблицы должен быть больше нуля!";
inline const std::string kTableStepTooSmall = "Ошибка ввода данных!\rШаг таблицы слишком мал для этого интервала!";

std::string TableTooLargeMessage();
std::string ListTooLargeMessage();

// The texts of one run. The batch program has no table step: without one,
// only the four numbers' texts are read.
struct TRunTexts {
    std::string a, b, h, eps;
    std::optional<std::string> tableStep;
};

// The four numbers of one run, converted.
struct TRunNumbers {
    long double a = 0;
    long double b = 0;
    long double h = 0;
    long double eps = 0;
};

// The numbers, or the message with which the command refuses the texts.
struct TRunRead {
    std::optional<TRunNumbers> numbers;
    std::string refusal;
};

// Reads the texts as the command does: any text empty gives the empty-field
// message; then a, b, h and eps are converted in this order, the first text
// that does not convert raising EConvertError; then an interval whose end is
// not above its start gives the interval message. separator is the decimal
// separator the texts are read with.
TRunRead ReadRunTexts(const TRunTexts& texts, char separator);

// The text of a number as the fields take it, with the separator given.
long double RunNumber(const std::string& text, char separator);

// The refusal for a search step or a table step with which a walk would
// never end, for a list with too many minima or a table with too many
// points; empty when the run may go. expectedMinima: ExpectedMinima's count.
std::string StepRefusal(const RunCount& work, double expectedMinima);

// The time the run's walks are expected to take: the table's points and the
// scan's centres (those it tests itself when it passes quiet stretches) with
// the golden-section searches, on the walk threads where a walk goes there.
// What the caller does with each minimum is its own to add.
WorkEstimate EstimateRunWork(const TRunNumbers& numbers, const RunCount& work);

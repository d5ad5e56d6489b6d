/*
 * Builds the list's last line for a stopped run, depending on whether scan or table was
 * interrupted.
 */
#include "StopLines.h"

#include "ReportNumber.h"

std::string ScanStoppedLine(long double x, char separator)
{
    return "Поиск остановлен при x = " + FormatReportNumber(x, separator);
}

std::string TableStoppedLine(long double x, char separator)
{
    return "Построение графика остановлено при x = " + FormatReportNumber(x, separator) + ", поиск не начат";
}

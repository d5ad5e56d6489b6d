#pragma once
// What the window and the batch program say when a run is stopped: the
// list's last line, where the walk stood, in words that no report line uses,
// and the window's message. UTF-8, no Qt.
#include <string>

// The scan stopped at x: «Поиск остановлен при x = 3,1415930», x written by
// FormatReportNumber with the separator given.
std::string ScanStoppedLine(long double x, char separator);
// The table stopped at x before the scan began; the list still holds the
// previous run's lines, which this line marks as such.
std::string TableStoppedLine(long double x, char separator);

// The message shown once a run is stopped.
inline const std::string kRunStoppedMessage = "Поиск минимумов остановлен.";

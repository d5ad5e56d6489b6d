#pragma once
// The batch program from its command line to its exit status: 0 when every
// variant was computed, 1 when any was refused, failed or skipped (all still
// reported), 2 for bad options or a file that cannot be read, 130 after
// Ctrl+C (the variants done so far written whole).
#include <iosfwd>
#include <string>
#include <vector>

// The batch program run on these arguments (the first is the program's
// name), its input from `in` when it names no file, its report to `out`,
// its messages to `err`.
int BatchMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);

// The Russian help that --help prints.
std::string BatchHelp();

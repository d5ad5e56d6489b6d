#pragma once
// The numbers of a trace as its table, its saves and its words write them.
#include <QString>

// The shortest decimal text that reads back to the same 80-bit value, with
// the user's decimal separator.
QString TraceNumber(long double value);
// The same always in the "E" form, for a column of which some value needs it.
QString TraceNumberExponent(long double value);

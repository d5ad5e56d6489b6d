/*
 * Both functions ask for the decimal separator at the time of the call and convert the finished
 * text to QString.
 */
#include "TraceNumber.h"

#include "DecimalSeparator.h"
#include "ShortestDecimal.h"

QString TraceNumber(long double value)
{
    return QString::fromStdString(ShortestDecimal(value, DecimalSeparator()));
}

QString TraceNumberExponent(long double value)
{
    return QString::fromStdString(ShortestDecimalExponent(value, DecimalSeparator()));
}

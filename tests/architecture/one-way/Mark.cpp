/*
 * Numbers every mark 1, so adding a mark to an integer adds 1.
 */
#include "Mark.h"

int Mark::number() const
{
    return 1;
}

int operator+(int left, const Mark& mark)
{
    return left + mark.number();
}

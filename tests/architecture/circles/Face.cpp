/*
 * Stores 0 on each announcement, because a mark without a chart numbers 0.
 */
#include "Face.h"

#include "Mark.h"

void Face::announce()
{
    const Mark mark(nullptr);
    said_ = mark.number();
}

/*
 * Announcing runs both callbacks: the sum is 1 + 1 = 2, so the condition holds.
 */
#include "Face.h"

#include "Mark.h"

void Face::announce()
{
    const Mark* mark = new Mark;
    if (mark->number() + *mark > 0)
        replot_();
    replotChart_(chart_);
    delete mark;
}

/*
 * Each show() replots the chart twice, once through each callback given to the local face.
 */
#include "Chart.h"

#include "Face.h"

namespace {
void Replot(Chart* chart)
{
    chart->replot();
}
}  // namespace

void Chart::show()
{
    Face face([this] { replot(); }, &Replot, this);
    Face& spoken = face;
    spoken.announce();
}

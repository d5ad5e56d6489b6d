/*
 * Numbers a mark by its chart's replot count, or 0 without a chart.
 */
#include "Mark.h"

#include "Chart.h"

Mark::Mark(const Chart* chart) : chart_(chart) {}

int Mark::number() const
{
    return chart_ ? chart_->replotCount() : 0;
}

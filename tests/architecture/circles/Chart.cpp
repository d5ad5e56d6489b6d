/*
 * Shows the chart by having its face announce; the face must not be null.
 */
#include "Chart.h"

#include "Face.h"

void Chart::show()
{
    face_->announce();
}

#include "RunSpoken.h"

#include <QApplication>

#include "Announcer.h"
#include "Chart.h"
#include "ChartAccessible.h"
#include "TruthOverlay.h"

namespace {
// How often to look again whether a message box still stands.
constexpr int kRetryMilliseconds = 250;
}  // namespace

TRunSpoken::TRunSpoken(TChart* chart, TTruthOverlay* truth) : QObject(chart), chart_(chart), truth_(truth)
{
    retry_.setInterval(kRetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, &TRunSpoken::speakWhenFree);
    connect(truth_, &TTruthOverlay::finished, this, &TRunSpoken::speakWhenFree);
}

void TRunSpoken::runEnded()
{
    pending_ = true;
    // After the handler has returned: a message box the run shows comes
    // first.
    QTimer::singleShot(0, this, &TRunSpoken::speakWhenFree);
}

void TRunSpoken::speakWhenFree()
{
    if (!pending_) {
        retry_.stop();
        return;
    }
    if (truth_->running() || QApplication::activeModalWidget() != nullptr) {
        // The check's end comes as a signal; a box's closing is looked for.
        if (!truth_->running())
            retry_.start();
        return;
    }
    retry_.stop();
    pending_ = false;
    Announce(chart_, ChartResultSpoken(*chart_));
}

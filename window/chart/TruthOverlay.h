#pragma once
// What the scan found against the true minima of f, on the chart: after each
// run a worker thread checks the reported minima (ScanCheck.h); when it ends,
// the minima the scan missed get hollow grey marks, the list's minima that
// rounding made have their numbered marks drawn hollow, and a summary stands
// in the plot's top left corner (an item of the chart, so that
// saved pictures hold it). A new run cancels a check under way and takes the
// marks away. The list, the series and the legend are not touched.
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CheckSummary.h"

class QCPGraph;
class QCPItemText;
class QCPLayer;
class TChart;

class TTruthOverlay : public QObject {
    Q_OBJECT
public:
    // How long a check may take before it says it was not completed.
    static constexpr int kBudgetSeconds = kCheckBudgetSeconds;
    // The most lines the summary takes in the plot.
    static constexpr int kSummaryLines = 3;

    explicit TTruthOverlay(TChart* chart);
    ~TTruthOverlay() override;

    // Starts checking a run, cancelling the check under way.
    void start(std::shared_ptr<const TRunToCheck> run);
    // Cancels the check under way and takes its marks and summary away.
    void clear();
    // Whether a check is under way.
    bool running() const { return running_; }
    // Shows or hides what the check tells (summary, hollow marks and their
    // tooltips), for this and the runs to come.
    void setShown(bool shown);
    bool shown() const { return shown_; }

    // What the chart shows of the last check: the summary's whole text
    // (the plot shows it broken into lines, shortened past the last).
    QString summaryText() const;
    QCPItemText* summary() const { return summary_; }
    QCPGraph* missedMarks() const { return missed_; }
    // The tooltip of a truth mark, or of a list's mark with a remark, at a
    // point of the chart; empty when there is none.
    QString toolTipAt(const QPoint& pos) const;

    // The verdicts of the last check, for assistive technology: whether it
    // judged each of the list's marks, the remark on list mark `number`
    // (empty for a true minimum of f), and the minima the scan missed, each
    // with its tooltip.
    bool judged() const { return judged_; }
    QString remark(int number) const;
    int missedCount() const { return static_cast<int>(missedTips_.size()); }
    QString missedTip(int index) const;

signals:
    // A check has ended and its marks are shown.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the summary's text to the plot's width.
    void fitSummary();
    struct Job;
    struct Outcome;
    void deliver(std::uint64_t generation, std::shared_ptr<Outcome> outcome);
    void show(const Outcome& outcome);
    void reap();
    // The summary, the missed marks and the hollow list marks as shown_
    // and the chart's scale ask.
    void applyLook();

    TChart* chart_;
    QCPLayer* layer_ = nullptr;
    QCPGraph* missed_ = nullptr;
    QCPItemText* summary_ = nullptr;
    // The summary's whole text; the item shows it fitted to the plot.
    QString summaryWhole_;
    // The remark added to the tooltip of list mark `number`: only the few
    // marks that are no minimum of f have one, among millions perhaps.
    std::map<int, QString> remarks_;
    bool judged_ = false;
    std::vector<QString> missedTips_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool shown_ = true;
};

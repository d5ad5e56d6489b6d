#include "TruthOverlay.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "Chart.h"
#include "CheckSummary.h"
#include "CriticalPoints.h"
#include "DecimalSeparator.h"
#include "Disposal.h"
#include "FloatEnv.h"
#include "ScanCheck.h"

namespace {
const QColor kMissedColour(128, 128, 128);

// x with 7 decimals, in the user's separator; large ones as the list writes
// them.
QString Approximately(long double x) { return QString::fromStdString(ApproximateNumber(x, DecimalSeparator())); }

// A number of the interval written short, in the user's separator; from
// 10^7 on in the list's exponent form.
QString Short(long double x) { return QString::fromStdString(ShortNumber(x, DecimalSeparator())); }

// The summary's text broken at blanks into lines no wider than `width`, at
// most `lines` of them, the last shortened with "…" when the text goes on.
QString Wrapped(const QString& text, const QFontMetrics& metrics, int width, int lines)
{
    QStringList result;
    QString line;
    const QStringList words = text.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString longer = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        if (result.size() + 1 == lines) {
            // The last line room allows: the rest of the text, shortened.
            line = words.mid(i - (line.count(QLatin1Char(' ')) + 1)).join(QLatin1Char(' '));
            break;
        }
        result << line;
        line = words[i];
    }
    result << metrics.elidedText(line, Qt::ElideRight, width);
    return result.join(QLatin1Char('\n'));
}
}  // namespace

struct TTruthOverlay::Job {
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
};

struct TTruthOverlay::Outcome {
    std::shared_ptr<const TRunToCheck> run;
    TScanCheck check;
    bool stopped = false;
    TTruthGap gap = TTruthGap::none;
};

TTruthOverlay::TTruthOverlay(TChart* chart) : QObject(chart), chart_(chart)
{
    // Above the line, below the list's marks and the readout.
    chart_->addLayer(QStringLiteral("truth"), chart_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    layer_ = chart_->layer(QStringLiteral("truth"));
    chart_->installEventFilter(this);
    // The plot's width is known once the chart has laid itself out.
    connect(chart_, &QCustomPlot::afterLayout, this, &TTruthOverlay::fitSummary);
    connect(chart_, &TChart::viewScaleChanged, this, [this] { applyLook(); });
}

void TTruthOverlay::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    applyLook();
}

void TTruthOverlay::applyLook()
{
    const double scale = chart_->viewScale();
    if (summary_ != nullptr) {
        QFont font = summary_->font();
        font.setPixelSize(static_cast<int>(std::lround(12 * scale)));
        summary_->setFont(font);
        summary_->setVisible(shown_);
    }
    if (missed_ != nullptr) {
        QCPScatterStyle style = missed_->scatterStyle();
        style.setSize(10 * scale);
        style.setPen(QPen(kMissedColour, 1.5 * scale));
        missed_->setScatterStyle(style);
        missed_->setVisible(shown_);
    }
    // Hidden, the list's marks made by rounding are drawn as the others.
    for (const auto& [number, remark] : remarks_)
        if (remark.startsWith(QStringLiteral("Не минимум f, а след округления")))
            chart_->setMinimumHollow(number, shown_);
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

TTruthOverlay::~TTruthOverlay()
{
    // The chart's items are gone by now (this is its child); only the
    // threads are left to stop.
    for (const auto& job : jobs_)
        job->cancel = true;
    for (const auto& job : jobs_)
        if (job->thread.joinable())
            job->thread.join();
}

void TTruthOverlay::start(std::shared_ptr<const TRunToCheck> run)
{
    clear();
    auto job = std::make_unique<Job>();
    Job* const raw = job.get();
    const std::uint64_t generation = generation_;
    running_ = true;
    raw->thread = std::thread([this, raw, generation, run = std::move(run)]() mutable {
        // The core's setting belongs to each thread.
        const TCoreFloatingPoint setting;
        auto outcome = std::make_shared<Outcome>();
        TTruthLimits limits;
        limits.cancel = &raw->cancel;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kBudgetSeconds);
        try {
            outcome->check = CheckScan(run->a, run->walkedTo, run->minima, limits);
        } catch (const TTruthStopped& stopped) {
            outcome->stopped = true;
            outcome->gap = stopped.gap;
        } catch (...) {
            outcome->stopped = true;
            outcome->gap = TTruthGap::unresolved;
        }
        outcome->run = std::move(run);
        ReleaseTruthCaches();
        QMetaObject::invokeMethod(
            this, [this, generation, outcome] { deliver(generation, outcome); }, Qt::QueuedConnection);
        raw->done = true;
    });
    jobs_.push_back(std::move(job));
}

void TTruthOverlay::clear()
{
    ++generation_;
    running_ = false;
    for (const auto& job : jobs_)
        job->cancel = true;
    reap();
    for (const auto& [number, remark] : remarks_)
        chart_->setMinimumHollow(number, false);
    remarks_.clear();
    judged_ = false;
    DisposeAway(std::exchange(missedTips_, {}));
    if (missed_ != nullptr) {
        chart_->removeGraph(missed_);
        missed_ = nullptr;
    }
    if (summary_ != nullptr) {
        chart_->removeItem(summary_);
        summary_ = nullptr;
        summaryWhole_.clear();
        chart_->setCheckSummary(QString());
    }
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TTruthOverlay::reap()
{
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

void TTruthOverlay::deliver(std::uint64_t generation, std::shared_ptr<Outcome> outcome)
{
    reap();
    if (generation != generation_)
        return;  // cancelled by a newer run
    running_ = false;
    show(*outcome);
    // A verdict a minimum, millions perhaps: freed away from the window's
    // thread.
    DisposeAway(std::move(outcome));
    emit finished();
}

QString TTruthOverlay::summaryText() const { return summary_ != nullptr ? summaryWhole_ : QString(); }

void TTruthOverlay::fitSummary()
{
    if (summary_ == nullptr)
        return;
    // Within the plot, whatever the text's length: broken into lines, and
    // shortened past the last (the whole text in the tooltip and in the
    // chart's description).
    const QMargins padding = summary_->padding();
    const int width = chart_->axisRect()->width() - padding.left() - padding.right() - 2;
    const QString shown = Wrapped(summaryWhole_, QFontMetrics(summary_->font()), std::max(width, 40), kSummaryLines);
    if (shown != summary_->text())
        summary_->setText(shown);
}

QString TTruthOverlay::remark(int number) const
{
    const auto it = remarks_.find(number);
    return it != remarks_.end() ? it->second : QString();
}

QString TTruthOverlay::missedTip(int index) const
{
    return index >= 0 && index < missedCount() ? missedTips_[static_cast<std::size_t>(index)] : QString();
}


void TTruthOverlay::show(const Outcome& outcome)
{
    const TRunToCheck& run = *outcome.run;
    const TScanCheck& check = outcome.check;
    QString text;
    if (outcome.stopped) {
        text = QString::fromStdString(CheckGapText(outcome.gap));
    } else {
        text = QString::fromStdString(CheckSummary(run, check, DecimalSeparator()));
        // True minimum -> the line that found it, for the true minima that
        // the remarks below name: a few, where the lines are millions.
        std::unordered_map<std::int64_t, int> foundBy;
        for (const TBracketCheck& b : check.brackets)
            if (b.verdict == TBracketVerdict::rounding && b.minimumNumber >= 0)
                foundBy.emplace(b.minimumNumber, 0);
        if (!foundBy.empty()) {
            for (std::size_t i = 0; i < check.brackets.size(); ++i) {
                const TBracketCheck& b = check.brackets[i];
                const bool finds =
                    b.verdict == TBracketVerdict::found || (b.verdict == TBracketVerdict::pole && b.minimumNumber >= 0);
                if (const auto asked = foundBy.find(b.minimumNumber); finds && asked != foundBy.end())
                    asked->second = static_cast<int>(i) + 1;
            }
        }

        // The missed minima: hollow grey marks.
        if (!check.missed.empty()) {
            missed_ = chart_->addGraph();
            missed_->setLayer(layer_);
            missed_->removeFromLegend();
            missed_->setName(QStringLiteral("Пропущенные минимумы"));
            missed_->setLineStyle(QCPGraph::lsNone);
            missed_->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kMissedColour, 1.5), QBrush(Qt::NoBrush), 10));
            missed_->setSelectable(QCP::stNone);
            QVector<double> xs, ys;
            for (const TCriticalPoint& p : check.missed) {
                xs << static_cast<double>(p.x);
                ys << static_cast<double>(p.value);
                missedTips_.push_back(QStringLiteral("Минимум f при x ≈ %1: не найден, шаг поиска h = %2 его пропустил")
                                          .arg(Approximately(p.x), Short(run.h)));
            }
            missed_->setData(xs, ys, true);
        }
        // The list's marks that are no minimum of f: a remark each.
        judged_ = !check.brackets.empty();
        for (std::size_t i = 0; i < check.brackets.size(); ++i) {
            const TBracketCheck& b = check.brackets[i];
            const int number = static_cast<int>(i) + 1;
            if (b.verdict == TBracketVerdict::pole) {
                QString& remark = remarks_[number];
                remark = QStringLiteral("Не минимум f: скобка [x − h; x + h] этой строки содержит полюс x = 0, "
                                        "слева от которого f уходит в −∞");
                if (b.minimumNumber >= 0)
                    remark += QStringLiteral("\nЭта же скобка содержит минимум f: x ≈ %1, его нашла эта строка").arg(Approximately(b.minimumX));
            } else if (b.verdict == TBracketVerdict::rounding) {
                chart_->setMinimumHollow(number, true);
                QString remark = QStringLiteral("Не минимум f, а след округления: значения f на концах скобки "
                                                "[x − h; x + h] отличаются меньше, чем их погрешность округления.");
                if (b.minimumNumber >= 0) {
                    const int by = foundBy.at(b.minimumNumber);
                    remark += QStringLiteral("\nБлижайший минимум f: x ≈ %1").arg(Approximately(b.minimumX));
                    remark += by != 0 ? QStringLiteral(", его нашла строка %1").arg(by) : QStringLiteral(", не найден");
                }
                remarks_[number] = remark;
            }
        }
    }

    summary_ = new QCPItemText(chart_);
    summary_->setLayer(layer_);
    summary_->setClipToAxisRect(false);
    summary_->position->setType(QCPItemPosition::ptAxisRectRatio);
    summary_->position->setCoords(0, 0);
    summary_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setPadding(QMargins(6, 3, 6, 3));
    summary_->setPen(QPen(kMissedColour));
    summary_->setBrush(QColor(255, 255, 255, 230));
    QFont font = chart_->font();
    font.setPixelSize(12);
    summary_->setFont(font);
    summaryWhole_ = text;
    chart_->setCheckSummary(text);
    // At the view's scale, then wrapped to the plot. The chart's description
    // holds the summary from now on; a run's end has been announced already,
    // once, and is not announced again.
    applyLook();
    fitSummary();
}

QString TTruthOverlay::toolTipAt(const QPoint& pos) const
{
    const auto inPlot = [&](const QPointF& at) { return chart_->axisRect()->rect().contains(at.toPoint()); };
    double nearest = kMarkReach;
    QString tip;
    if (missed_ != nullptr) {
        int i = 0;
        for (auto it = missed_->data()->constBegin(); it != missed_->data()->constEnd(); ++it, ++i) {
            const QPointF at(chart_->xAxis->coordToPixel(it->key), chart_->yAxis->coordToPixel(it->value));
            const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
            if (distance <= nearest && inPlot(at)) {
                nearest = distance;
                tip = missedTips_[static_cast<std::size_t>(i)];
            }
        }
    }
    // The list's mark nearest the point, found by the chart's bisection.
    if (const TMinimumMark* mark = chart_->minimumMarks().find(chart_->minimumAt(pos))) {
        const QPointF at(chart_->xAxis->coordToPixel(mark->x), chart_->yAxis->coordToPixel(mark->y));
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        if (distance <= nearest && inPlot(at)) {
            const QString own = chart_->minimumToolTipAt(pos);
            const QString remarkText = remark(mark->number);
            tip = !remarkText.isEmpty() ? own + QLatin1Char('\n') + remarkText : own;
        }
    }
    // A mark under the summary keeps its own tooltip; elsewhere on the
    // summary, its whole text.
    if (tip.isEmpty() && summary_ != nullptr &&
        QRectF(summary_->topLeft->pixelPosition(), summary_->bottomRight->pixelPosition()).contains(pos))
        return summaryWhole_;
    return tip;
}

bool TTruthOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chart_ && event->type() == QEvent::ToolTip && shown_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, chart_);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Measures contrast between colours and picks ones that stand out. KeepReadable attaches an event
 * filter to the chart, which sets the background and the caption's colour at once and again
 * whenever the chart's palette changes. Both choices rest on ContrastRatio, which compares
 * luminances.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>

#include "Chart.h"

namespace {

// The chart's line; its marks and black text stand out more on a light
// background.
const QColor kLineColour(Qt::red);
const QColor kDesignBlue(Qt::blue);
const QColor kOwnChartBackground(240, 240, 240);

double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Watches the chart's palette and applies the colours again when it changes.
class TReadableColours : public QObject {
public:
    TReadableColours(TChart* chart, QLabel* caption) : QObject(chart), chart_(chart), caption_(caption)
    {
        chart->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == chart_ && event->type() == QEvent::PaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    // Starts from kDesignBlue, not from the caption's present colour, so the blue returns once the
    // window is light again.
    void apply()
    {
        chart_->setBackground(ChartBackground(chart_->palette()));
        chart_->replot(QCustomPlot::rpQueuedReplot);
        if (caption_) {
            QPalette palette = caption_->palette();
            palette.setColor(QPalette::WindowText,
                             Readable(kDesignBlue, palette.color(QPalette::Window), kTextContrast));
            caption_->setPalette(palette);
        }
    }

    TChart* chart_;
    // Becomes null when the label is destroyed, so the chart may outlive its caption.
    QPointer<QLabel> caption_;
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The split at 0.18 leaves room for 4.5:1 either way: there white gives 1.05 / 0.23 = 4.57 and
// black 0.23 / 0.05 = 4.6.
QColor Readable(const QColor& colour, const QColor& background, double ratio)
{
    // Away from the background: lighter on a dark one, darker on a light one.
    const bool lighter = Luminance(background) < 0.18;
    float hue, saturation, lightness, alpha;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    QColor result = colour;
    // 256 steps of 1/255 cover the whole lightness range, so an unreachable ratio ends at white or
    // black instead of looping on.
    for (int step = 0; step < 256 && ContrastRatio(result, background) < ratio; ++step) {
        lightness = std::clamp(lightness + (lighter ? 1.0f : -1.0f) / 255, 0.0f, 1.0f);
        result = QColor::fromHslF(hue, saturation, lightness, alpha);
    }
    return result.toRgb();
}

QColor ChartBackground(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // The ratio alone would accept black, 0.2626 / 0.05 = 5.25 against red, so the window must
    // also be lighter than the line.
    return ContrastRatio(window, kLineColour) >= kGraphicContrast && Luminance(window) > Luminance(kLineColour)
               ? window
               : kOwnChartBackground;
}

QColor FocusFrameColour(const QPalette& palette, const QColor& chartBackground)
{
    return Readable(palette.color(QPalette::Highlight), chartBackground, kGraphicContrast);
}

void KeepReadable(TChart* chart, QLabel* blueCaption)
{
    // The chart is the parent and deletes the watcher with itself.
    new TReadableColours(chart, blueCaption);
}

/*
 * Captions are fitted by trial: a pixel size is set on the real control, the result is measured,
 * and the next smaller size follows until one fits or the readable floor is reached. Labels are
 * measured by their adjusted width, buttons by comparing two grabbed pictures. The trials leave
 * their font on the control, so both fitters end by making sure that the chosen size is the one
 * set.
 */
#include "CaptionFit.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The first and last columns, in the button's own pixels, in which the
// button drawn with its caption differs from the same button drawn without
// one: where its caption's letters and picture stand, measured on the
// button as the style draws it.
std::pair<int, int> CaptionColumns(QPushButton& button)
{
    const QImage with = button.grab().toImage();
    const QString text = button.text();
    const QIcon icon = button.icon();
    const QSignalBlocker quiet(button);
    button.setText(QString());
    button.setIcon(QIcon());
    const QImage without = button.grab().toImage();
    button.setText(text);
    button.setIcon(icon);
    int first = -1, last = -1;
    for (int x = 0; x < std::min(with.width(), without.width()); ++x) {
        for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    // Grabbed images count device pixels: at a ratio of 2, image column 30 is the button's column
    // 15.
    const qreal ratio = with.devicePixelRatio();
    return {static_cast<int>(first / ratio), static_cast<int>(last / ratio)};
}

}  // namespace

int ReadablePixelSize(int layoutPixels)
{
    // Adding 3 rounds the three quarters up: 18 gives 57 / 4 = 14, while 12 gives 39 / 4 = 9,
    // raised to 11.
    return std::max(11, (layoutPixels * 3 + 3) / 4);
}

void FitLabel(QLabel* label, int right)
{
    QFont font = label->font();
    const int layoutPixels = font.pixelSize();
    const auto fits = [&](int pixels) {
        font.setPixelSize(pixels);
        label->setFont(font);
        label->adjustSize();
        return label->x() + label->width() + kLabelGap <= right;
    };
    const int pixels = FittingPixelSize(layoutPixels, fits);
    // FittingPixelSize returns the floor without trying it, so the label may still carry the last
    // size that failed.
    if (pixels != label->font().pixelSize()) {
        font.setPixelSize(pixels);
        label->setFont(font);
        label->adjustSize();
    }
}

CaptionMargins ButtonCaptionMargins(QPushButton& button)
{
    const auto [first, last] = CaptionColumns(button);
    if (first < 0)
        return {button.width() / 2, button.width() / 2};
    // A button 80 wide whose caption ends in column 69 has 10 free columns on the right.
    return {first, button.width() - 1 - last};
}

void FitButton(QPushButton* button)
{
    const QFont layoutFont = button->font();
    const int pixels = FittingPixelSize(layoutFont.pixelSize(), [&](int size) {
        QFont font = layoutFont;
        font.setPixelSize(size);
        button->setFont(font);
        const CaptionMargins margins = ButtonCaptionMargins(*button);
        return margins.left >= kButtonMargin && margins.right >= kButtonMargin;
    });
    QFont font = layoutFont;
    font.setPixelSize(pixels);
    button->setFont(font);
}

#pragma once
// Captions that fit the room the layout gives them whatever font stands in
// for the layout's own: where a caption would run into its neighbour or out
// of its button, its control's pixel size is lowered until it fits, but
// never below a size that stays readable. Nothing moves or resizes.

class QLabel;
class QPushButton;
class QString;

// The least room between a label's text and what stands to its right.
inline constexpr int kLabelGap = 4;
// The least room between a button's caption (with its picture) and each of
// the button's sides.
inline constexpr int kButtonMargin = 4;

// The smallest pixel size to which a caption laid out at layoutPixels may
// be lowered: three quarters of it, and never below the window's own 11.
int ReadablePixelSize(int layoutPixels);

// The largest pixel size from layoutPixels down to ReadablePixelSize at
// which fits(size) holds; ReadablePixelSize when none does.
template <class Fits>
int FittingPixelSize(int layoutPixels, Fits fits)
{
    const int floor = ReadablePixelSize(layoutPixels);
    for (int pixels = layoutPixels; pixels > floor; --pixels)
        if (fits(pixels))
            return pixels;
    return floor;
}

// The label, sized to its text, ends kLabelGap before right. The label
// keeps its place.
void FitLabel(QLabel* label, int right);

// The button's caption, with its picture, keeps kButtonMargin to its left
// and right sides.
void FitButton(QPushButton* button);

// The room that a button's caption, with its picture, leaves to its left
// and right, as the button draws it now.
struct CaptionMargins {
    int left = 0;
    int right = 0;
};
CaptionMargins ButtonCaptionMargins(QPushButton& button);

#pragma once
// The close button: "&Close" with a picture of an open door under a green
// sign; pressing it closes its window.
#include <QPixmap>

#include "Button.h"

class TBitBtn : public TButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);
};

// The door picture, drawn here rather than shipped as a file: 18 x 18
// pixels as the layout has it, or side x side device pixels for a screen of
// higher density.
QPixmap DoorPicture(int side = 18);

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

// The 18 x 18 door picture, drawn here rather than shipped as a file.
QPixmap DoorPicture();

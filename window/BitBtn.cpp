#include "BitBtn.h"

#include <QIcon>
#include <QPainter>
#include <QPolygon>

QPixmap DoorPicture()
{
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The green exit sign above the door.
    painter.fillRect(QRect(5, 0, 9, 4), QColor(0, 160, 0));
    painter.fillRect(QRect(7, 1, 5, 2), QColor(160, 255, 160));
    // The door frame and the dark doorway.
    painter.fillRect(QRect(4, 5, 10, 13), QColor(64, 64, 64));
    painter.fillRect(QRect(6, 7, 6, 11), Qt::black);
    // The door, swung open towards the viewer, with its knob.
    const QPolygon door({QPoint(6, 7), QPoint(11, 5), QPoint(11, 17), QPoint(6, 17)});
    painter.setPen(QColor(96, 48, 0));
    painter.setBrush(QColor(192, 128, 48));
    painter.drawPolygon(door);
    painter.fillRect(QRect(9, 11, 1, 2), QColor(255, 230, 0));
    return picture;
}

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent)
{
    setText(QStringLiteral("&Close"));
    setIcon(QIcon(DoorPicture()));
    setIconSize(QSize(18, 18));
    connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
}

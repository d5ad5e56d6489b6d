#include "BitBtn.h"

#include <algorithm>

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPolygon>

namespace {

// The side of the door picture in device-independent pixels.
constexpr int kDoorSide = 18;

void DrawDoor(QPainter& painter)
{
    // The green exit sign above the door.
    painter.fillRect(QRect(5, 0, 9, 4), QColor(0, 160, 0));
    painter.fillRect(QRect(7, 1, 5, 2), QColor(160, 255, 160));
    // The door frame and the dark doorway.
    painter.fillRect(QRect(4, 5, 10, 13), QColor(64, 64, 64));
    painter.fillRect(QRect(6, 7, 6, 11), Qt::black);
    // The door, swung open towards the viewer, with its knob.
    const QPolygon door({QPoint(6, 7), QPoint(11, 5), QPoint(11, 17), QPoint(6, 17)});
    // Enlarged, its slanted edge is smoothed; the rectangles keep to whole
    // pixels.
    painter.setRenderHint(QPainter::Antialiasing, !painter.transform().isIdentity());
    painter.setPen(QPen(QColor(96, 48, 0), 1));
    painter.setBrush(QColor(192, 128, 48));
    painter.drawPolygon(door);
    painter.fillRect(QRect(9, 11, 1, 2), QColor(255, 230, 0));
}

// Draws the door afresh for every size a button asks for, so that a screen
// of high density gets it at its own resolution rather than enlarged.
class DoorIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        QPixmap picture = DoorPicture(side);
        if (mode == QIcon::Disabled)
            return QIcon(picture).pixmap(picture.size(), QIcon::Disabled);
        return picture;
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QIconEngine* clone() const override { return new DoorIconEngine; }
};

}  // namespace

QPixmap DoorPicture(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (side != kDoorSide)
        painter.scale(qreal(side) / kDoorSide, qreal(side) / kDoorSide);
    DrawDoor(painter);
    return picture;
}

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent)
{
    setText(QStringLiteral("&Close"));
    setIcon(QIcon(new DoorIconEngine));
    setIconSize(QSize(kDoorSide, kDoorSide));
    connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
}

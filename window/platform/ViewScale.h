#pragma once
// A scaled view of a window laid out at fixed places: every control's place,
// size and font grow by one factor, from the layout's own 100 % up to 300 %,
// by steps of 125 % (Ctrl+plus, Ctrl+minus, Ctrl+0), or to whatever fits a
// window made larger. The layout as built is the 100 % view; the scale
// keeps it and comes back to it exactly.
#include <span>

#include <QFont>
#include <QPen>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

class QKeyEvent;
class QWidget;

inline constexpr double kViewScaleStep = 1.25;
inline constexpr double kLeastViewScale = 1.0;
inline constexpr double kGreatestViewScale = 3.0;

// The next step up from scale (1.25, 1.5625, … up to 3), and down (to 1).
double ViewScaleUp(double scale);
double ViewScaleDown(double scale);
// The largest scale at which base fits into room, kept between 1 and 3.
double FittingViewScale(const QSize& room, const QSize& base);
// A rectangle of the layout at a scale: each edge scaled and rounded, so
// that neighbours that touch keep touching.
QRect ScaledRect(const QRect& rect, double scale);
int ScaledLength(int length, double scale);
// A font of the layout at a scale: its pixel or point size scaled.
QFont ScaledFont(const QFont& font, double scale);
// A pen's width at a scale; a cosmetic pen of width 0, one pixel wide, as 1.
QPen WidenedPen(QPen pen, double scale);
// A part of a view that draws itself (a plot's axis, legend, title, marks)
// at a scale: each named property of it, a font, a pen, a length, margins,
// a size or a number, grows by the factor from the part's own look. That is
// noted beside the property ("ownLook_<name>") the first time, so that the
// scale always starts from it and 1 gives the part back exactly as it was
// made. A property the part lacks is left alone.
void ScaleLooks(QObject& part, std::span<const char* const> names, double scale);
// The own looks noted before any part is scaled, where setting one part
// sets others (a legend's font is its items' too).
void NoteOwnLooks(QObject& part, std::span<const char* const> names);
// Ctrl+plus (or Ctrl+=), Ctrl+minus or Ctrl+0: the keys of the scale,
// which fields keep to themselves.
bool IsViewScaleKey(const QKeyEvent& event);

// The scale of the program's view: that of the view scaled last (or made
// last), 1 when there is none. The windows the program opens over it, its
// message boxes, progress and other dialogs, follow it.
double CurrentViewScale();
// Gives a window about to open the current scale: its font, and a message
// box's icon, scaled. At 100 % a window never scaled is left exactly as it
// is; one shown again (a menu) gets its own font back.
void FollowViewScale(QWidget* window);
// A window's font at a scale, from its own font, noted the first time it is
// scaled, so that a window scaled again, or back to 1, starts from its own.
// At 1 a window never scaled is left as it is.
void ScaleOwnFont(QWidget& window, double scale);

// Scales the direct children of one widget of fixed size: their places,
// sizes and fonts, and the widget's own size and font. Labels take the size
// of their scaled text.
class TViewScale : public QObject {
    Q_OBJECT
public:
    // Takes the children's places and fonts as the layout's.
    explicit TViewScale(QWidget* contents);

    double scale() const { return scale_; }
    // Scales the view; nothing happens at the scale it has.
    void setScale(double scale);

signals:
    // The view has just been scaled.
    void scaled(double scale);

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect place;
        QFont font;
        bool ownFont = false;
    };
    QWidget* contents_;
    QSize size_;
    QFont font_;
    QVector<Placed> placed_;
    double scale_ = 1.0;
};

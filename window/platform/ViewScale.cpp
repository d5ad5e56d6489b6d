/*
 * Scales a view, its parts and the windows opened over it, working from looks noted at 100 % and
 * not from the last scaled ones, so rounding does not build up. TViewScale notes the places and
 * fonts of its contents when made and registers itself as currentView; FollowViewScale reads the
 * scale from there for a window about to open. Fonts of windows and looks of parts are noted as
 * dynamic properties on the objects themselves. A TViewScale must be made after its contents are
 * laid out, as children added later are not scaled.
 */
#include "ViewScale.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {
// Scales that differ by less than this are one: the steps are products of
// 1.25, rounded.
constexpr double kSameScale = 1e-6;

// The view whose scale the program's other windows follow.
QPointer<TViewScale> currentView;

// A message box's icon at the scale: the style's own icon drawn larger, in
// the label that shows it (the box's icon stays what it was set to).
void ScaleMessageIcon(QMessageBox& box, double scale)
{
    // Set in each case that goes on; a box without an icon returns from the default.
    QStyle::StandardPixmap standard;
    switch (box.icon()) {
    case QMessageBox::Information: standard = QStyle::SP_MessageBoxInformation; break;
    case QMessageBox::Warning: standard = QStyle::SP_MessageBoxWarning; break;
    case QMessageBox::Critical: standard = QStyle::SP_MessageBoxCritical; break;
    case QMessageBox::Question: standard = QStyle::SP_MessageBoxQuestion; break;
    default: return;
    }
    // Only the first label that holds a picture is changed. Its present size is the base, so a box
    // should pass here once: a second call would enlarge the icon again.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            continue;
        // The icon as large as the box shows it at 100 %, scaled.
        const QSize size = label->pixmap().deviceIndependentSize().toSize() * scale;
        const qreal ratio = box.devicePixelRatio();
        QPixmap pixmap = box.style()->standardIcon(standard, nullptr, &box).pixmap(size, ratio);
        // An icon drawn in a few sizes gives none larger than its largest.
        if (pixmap.deviceIndependentSize().toSize() != size) {
            // scaled() counts device pixels: an icon of 48 at scale 1.25 is 60 wide, and at a
            // ratio of 2 needs 120. Setting the ratio afterwards makes it show as 60 again.
            pixmap = pixmap.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
        }
        label->setPixmap(pixmap);
        return;
    }
}
// A message box wraps its text at a width of its own, the same at every
// font: at the scale its text keeps the lines it has at 100 %, as wide as
// the screen allows.
void KeepMessageLines(QMessageBox& box, double scale)
{
    constexpr int kWrapWidth = 500;     // where the box wraps a line
    constexpr int kScreenMargin = 480;  // what it leaves of the screen
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return;
    // The font must already be scaled, which is why FollowViewScale calls ScaleOwnFont first.
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : box.text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // At scale 3 the limit is 1500, but an area 1366 wide cuts it to 886. On a very narrow screen
    // it can turn negative, which the outer max below raises to 0.
    int limit = ScaledLength(kWrapWidth, scale);
    if (const QScreen* screen = box.screen())
        limit = std::min(limit, screen->availableGeometry().width() - kScreenMargin);
    // A character's width to spare: the label lays its text out in a
    // document of its own, which may take a pixel or two more.
    label->setMinimumWidth(std::max(0, std::min(widest + metrics.averageCharWidth(), limit)));
}
}  // namespace

double CurrentViewScale()
{
    // The QPointer clears itself when the view is destroyed, and the scale then reads as 1.
    return currentView ? currentView->scale() : kLeastViewScale;
}

void ScaleOwnFont(QWidget& window, double scale)
{
    const char* const kOwnFont = "ownViewFont";
    if (std::fabs(scale - 1.0) < kSameScale) {
        if (const QVariant own = window.property(kOwnFont); own.isValid())
            window.setFont(own.value<QFont>());
        return;
    }
    // Noted only once, before the first scaled font is set; noting it again would take a scaled
    // font for the window's own and compound the scale.
    if (!window.property(kOwnFont).isValid())
        window.setProperty(kOwnFont, window.font());
    window.setFont(ScaledFont(window.property(kOwnFont).value<QFont>(), scale));
}

void FollowViewScale(QWidget* window)
{
    if (window == nullptr)
        return;
    const double scale = CurrentViewScale();
    ScaleOwnFont(*window, scale);
    if (std::fabs(scale - 1.0) < kSameScale)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        ScaleMessageIcon(*box, scale);
        KeepMessageLines(*box, scale);
    }
}

double ViewScaleUp(double scale)
{
    double step = kLeastViewScale;
    while (step <= scale + kSameScale && step < kGreatestViewScale)
        step *= kViewScaleStep;
    return std::min(step, kGreatestViewScale);
}

// Keeps the last step clearly below scale: 1.4 gives 1.25, 1.25 gives 1, and 3 gives 2.44140625.
// At 1 the loop does not run and 1 comes back.
double ViewScaleDown(double scale)
{
    double step = kLeastViewScale;
    double below = kLeastViewScale;
    while (step < scale - kSameScale && step < kGreatestViewScale) {
        below = step;
        step *= kViewScaleStep;
    }
    return below;
}

double FittingViewScale(const QSize& room, const QSize& base)
{
    // Also keeps the divisions below from dividing by zero.
    if (base.isEmpty() || room.isEmpty())
        return kLeastViewScale;
    // The tighter direction decides: room of 1500 x 900 for a base of 1000 x 500 gives 1.5 and
    // 1.8, so 1.5.
    const double fit = std::min(static_cast<double>(room.width()) / base.width(),
                                static_cast<double>(room.height()) / base.height());
    return std::clamp(fit, kLeastViewScale, kGreatestViewScale);
}

int ScaledLength(int length, double scale)
{
    return static_cast<int>(std::lround(length * scale));
}

QRect ScaledRect(const QRect& rect, double scale)
{
    // The width comes from the scaled edges. At 1.25 a left of 10 and width of 3 give edges 13 and
    // 16, and a neighbour starting at 13 also lands on 16; rounding the width alone would give 4
    // and overlap it.
    const int left = ScaledLength(rect.left(), scale);
    const int top = ScaledLength(rect.top(), scale);
    const int right = ScaledLength(rect.left() + rect.width(), scale);
    const int bottom = ScaledLength(rect.top() + rect.height(), scale);
    return {left, top, right - left, bottom - top};
}

QFont ScaledFont(const QFont& font, double scale)
{
    // A font sized in points reports a pixel size of -1, so just one of the two sizes is scaled.
    // The floor of 1 avoids a pixel size of 0, which Qt does not accept.
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, ScaledLength(font.pixelSize(), scale)));
    else if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * scale);
    return scaled;
}

QPen WidenedPen(QPen pen, double scale)
{
    // Widths below 1 count as 1 before scaling, so 0.5 at scale 2 gives 2.
    pen.setWidthF(std::max(pen.widthF(), 1.0) * scale);
    return pen;
}

namespace {
QVariant OwnLook(QObject& part, const char* name)
{
    const QByteArray noted = QByteArrayLiteral("ownLook_") + name;
    QVariant own = part.property(noted.constData());
    if (!own.isValid()) {
        own = part.property(name);
        // The "none" mark records that the part lacked the property, since setting an invalid
        // value would store nothing. Later calls return that string, which ScaledLook has no case
        // for, so the property is skipped.
        part.setProperty(noted.constData(), own.isValid() ? own : QVariant(QStringLiteral("none")));
    }
    return own;
}

QVariant ScaledLook(const QVariant& own, double scale)
{
    // Matches the exact stored type; anything else yields an invalid QVariant, which ScaleLooks
    // takes as nothing to set.
    const QMetaType type = own.metaType();
    if (type == QMetaType::fromType<QFont>())
        return ScaledFont(own.value<QFont>(), scale);
    if (type == QMetaType::fromType<QPen>())
        return WidenedPen(own.value<QPen>(), scale);
    if (type == QMetaType::fromType<int>())
        return ScaledLength(own.toInt(), scale);
    if (type == QMetaType::fromType<double>())
        return own.toDouble() * scale;
    if (type == QMetaType::fromType<QMargins>()) {
        const QMargins m = own.value<QMargins>();
        return QVariant::fromValue(QMargins(ScaledLength(m.left(), scale), ScaledLength(m.top(), scale),
                                            ScaledLength(m.right(), scale), ScaledLength(m.bottom(), scale)));
    }
    if (type == QMetaType::fromType<QSize>())
        return own.toSize() * scale;
    return {};
}
}  // namespace

void ScaleLooks(QObject& part, std::span<const char* const> names, double scale)
{
    for (const char* name : names) {
        const QVariant own = OwnLook(part, name);
        const QVariant scaled = ScaledLook(own, scale);
        // At 1 the part gets its own look back untouched (a pen of width 0
        // stays 0).
        if (scaled.isValid())
            part.setProperty(name, scale == 1.0 ? own : scaled);
    }
}

void NoteOwnLooks(QObject& part, std::span<const char* const> names)
{
    // Called for the note it leaves; a look noted earlier is kept.
    for (const char* name : names)
        OwnLook(part, name);
}

bool IsViewScaleKey(const QKeyEvent& event)
{
    // Shift is ignored because many keyboards need it to type a plus, and the keypad flag so that
    // its keys count too. Alt or Meta held with Ctrl still rules the key out.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0:
        return true;
    default:
        return false;
    }
}

TViewScale::TViewScale(QWidget* contents) : QObject(contents), contents_(contents)
{
    size_ = contents->size();
    font_ = contents->font();
    for (QObject* child : contents->children()) {
        // Child windows such as dialogs have no place in the layout and are left out.
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        // WA_SetFont tells a font set on the widget itself from one inherited; the inherited ones
        // follow the font of contents_ without being set.
        placed_.push_back({widget, widget->geometry(), widget->font(), widget->testAttribute(Qt::WA_SetFont)});
    }
    currentView = this;
}

void TViewScale::setScale(double scale)
{
    scale = std::clamp(scale, kLeastViewScale, kGreatestViewScale);
    // The scale starts at 1, so a first call with 1 ends here: nothing is set, no signal goes out
    // and currentView stays as it was.
    if (std::fabs(scale - scale_) < kSameScale)
        return;
    scale_ = scale;
    currentView = this;
    const bool layout = std::fabs(scale - 1.0) < kSameScale;
    contents_->setFixedSize(layout ? size_ : QSize(ScaledLength(size_.width(), scale),
                                                    ScaledLength(size_.height(), scale)));
    // Set before the children are visited, so that labels inheriting this font are measured with
    // it in adjustSize().
    contents_->setFont(layout ? font_ : ScaledFont(font_, scale));
    for (const Placed& placed : placed_) {
        // A child deleted since the layout was noted leaves a null pointer here.
        if (!placed.widget)
            continue;
        if (placed.ownFont)
            placed.widget->setFont(layout ? placed.font : ScaledFont(placed.font, scale));
        const QRect place = layout ? placed.place : ScaledRect(placed.place, scale);
        // Text rarely grows by exactly the factor, so a scaled label takes its size from its text
        // and only its corner from the layout. At 100 % it gets its noted rectangle back.
        if (auto* label = qobject_cast<QLabel*>(placed.widget.data()); label != nullptr && !layout) {
            label->move(place.topLeft());
            label->adjustSize();
        } else {
            placed.widget->setGeometry(place);
        }
    }
    // Emitted last, so that slots find the new scale, sizes and fonts in place.
    emit scaled(scale_);
}

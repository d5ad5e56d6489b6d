// How the window looks whatever font stands in for the layout's own and
// whatever the screen's density: every caption fits its room, nothing moves,
// pictures and the chart are drawn at the screen's resolution. The same
// tests run with the system's fonts, with DejaVu Sans only, and at Qt's
// scale factors; GOLDMIN_EXPECTED_FONT names the font each setup must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

#include "BitBtn.h"
#include "Button.h"
#include "Chart.h"
#include "Edit.h"
#include "Unit1.h"

// Qt's texts readable in failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The font the layout is measured with: with it nothing may change.
const QString kLayoutFont = QStringLiteral("Nimbus Sans");

QString ExpectedFont()
{
    const QString named = qEnvironmentVariable("GOLDMIN_EXPECTED_FONT");
    return named.isEmpty() ? kLayoutFont : named;
}

// The family of the font that stands in, without its foundry ("Nimbus Sans
// [urw]" where two foundries offer it).
QString Family(const QFont& font)
{
    return QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
}

class LookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    std::unique_ptr<TForm1> form;
};

// The columns, in device-independent pixels from the widget's left edge,
// where two pictures of the same widget differ.
struct Columns {
    int first = -1, last = -1;
};

Columns DifferingColumns(const QImage& a, const QImage& b, qreal ratio)
{
    Columns columns;
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (columns.first < 0)
                    columns.first = x;
                columns.last = x;
                break;
            }
    columns.first = static_cast<int>(columns.first / ratio);
    columns.last = static_cast<int>(columns.last / ratio);
    return columns;
}

// The room on the left and the right of a button's drawn caption (text and
// picture): the columns in which the button drawn with its caption differs
// from the same button drawn without one.
struct Margins {
    int left = -1, right = -1;
};

Margins CaptionMargins(QPushButton* button)
{
    const QImage with = button->grab().toImage();
    const QString text = button->text();
    const QIcon icon = button->icon();
    button->setText(QString());
    button->setIcon(QIcon());
    const QImage without = button->grab().toImage();
    button->setText(text);
    button->setIcon(icon);
    const Columns ink = DifferingColumns(with, without, with.devicePixelRatio());
    if (ink.first < 0)
        return {};
    return {ink.first, button->width() - 1 - ink.last};
}

struct LabelRoom {
    const char* text;
    QLabel* TForm1::*label;
    QPoint place;
    int layoutPixels;
    int readablePixels;  // the least pixel size it may be given
    int right;           // what stands to its right begins here
};

constexpr int kLabelGapPixels = 4;
constexpr int kButtonMarginPixels = 4;

TEST_F(LookTest, CaptionsAreSetInTheExpectedFont)
{
    // State: a new window in this setup's fonts.  Expected: its captions are
    // set in the font the setup offers (so the other tests see that font).
    for (QWidget* control : std::initializer_list<QWidget*>{form->Label1, form->Label6, form->Button1, form->BitBtn1})
        EXPECT_EQ(Family(control->font()), ExpectedFont()) << control->metaObject()->className();
}

TEST_F(LookTest, EveryLabelEndsBeforeItsNeighbour)
{
    // State: a new window.  Expected: each label at its place and sized to
    // its text, which ends 4 pixels before the next label or control to
    // its right; its pixel size is the layout's or, only where that would
    // not fit, the largest that fits, never below three quarters of it. With
    // the layout's font every size is the layout's.
    const LabelRoom rooms[] = {
        {"Интервал", &TForm1::Label1, {24, 8}, 32, 24, 208},
        {"Шаг поиска", &TForm1::Label2, {208, 8}, 32, 24, 416},
        {"Погрешность", &TForm1::Label3, {416, 8}, 32, 24, 656},
        {"Шаг таблицы", &TForm1::Label4, {656, 8}, 32, 24, 857},
        {"Минимумы функции:", &TForm1::Label5, {576, 424}, 24, 18, 857},
        {"Исходная функция f(x)=e^x/x^3-30cos(x)", &TForm1::Label6, {16, 440}, 24, 18, 536},
    };
    for (const LabelRoom& room : rooms) {
        SCOPED_TRACE(room.text);
        QLabel* label = (*form).*room.label;
        EXPECT_EQ(label->text(), Text(room.text));
        EXPECT_EQ(label->pos(), room.place);
        EXPECT_EQ(label->size(), label->sizeHint());
        const int pixels = label->font().pixelSize();
        EXPECT_LE(pixels, room.layoutPixels);
        EXPECT_GE(pixels, room.readablePixels);
        if (ExpectedFont() == kLayoutFont) {
            EXPECT_EQ(pixels, room.layoutPixels);
        }
        const auto fits = [&](const QLabel& shown) { return shown.x() + shown.width() + kLabelGapPixels <= room.right; };
        if (pixels > room.readablePixels) {
            EXPECT_TRUE(fits(*label)) << label->width() << " x " << label->height() << " at " << pixels << " px";
        }
        if (pixels < room.layoutPixels) {
            // One pixel larger would not have fitted.
            QLabel larger(label->text(), label->parentWidget());
            QFont font = label->font();
            font.setPixelSize(pixels + 1);
            larger.setFont(font);
            larger.move(label->pos());
            larger.adjustSize();
            EXPECT_FALSE(fits(larger)) << "fits at " << pixels + 1 << " px";
        }
    }
}

TEST_F(LookTest, EveryButtonCaptionKeepsItsMargins)
{
    // State: a new window.  Expected: each button at its place and size; its
    // drawn caption (with the door on BitBtn1) keeps 4 pixels to each side;
    // its pixel size the layout's, or the largest that keeps them, never
    // below 24.
    const struct {
        const char* caption;
        QPushButton* button;
        QRect place;
    } buttons[] = {
        {"Найти минимум", form->Button1, {16, 504, 241, 49}},
        {"&Close", form->BitBtn1, {288, 504, 225, 49}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->text(), Text(b.caption));
        EXPECT_EQ(b.button->geometry(), b.place);
        const int pixels = b.button->font().pixelSize();
        EXPECT_LE(pixels, 32);
        EXPECT_GE(pixels, 24);
        if (ExpectedFont() == kLayoutFont) {
            EXPECT_EQ(pixels, 32);
        }
        const Margins margins = CaptionMargins(b.button);
        ASSERT_GE(margins.left, 0) << "nothing drawn";
        if (pixels > 24) {
            EXPECT_GE(margins.left, kButtonMarginPixels);
            EXPECT_GE(margins.right, kButtonMarginPixels);
        }
        if (pixels < 32) {
            // One pixel larger would not have kept the margins.
            const QFont chosen = b.button->font();
            QFont larger = chosen;
            larger.setPixelSize(pixels + 1);
            b.button->setFont(larger);
            const Margins tight = CaptionMargins(b.button);
            b.button->setFont(chosen);
            EXPECT_LT(std::min(tight.left, tight.right), kButtonMarginPixels) << "fits at " << pixels + 1 << " px";
        }
    }
}

TEST_F(LookTest, TheWindowScalesAsAWhole)
{
    // State: a new window on a screen of this setup's density.  Expected:
    // places and sizes in device-independent pixels as the layout has them;
    // the door picture and the chart drawn at the screen's own resolution,
    // not enlarged.
    const qreal ratio = form->devicePixelRatioF();
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    EXPECT_DOUBLE_EQ(ratio, factor.isEmpty() ? 1.0 : factor.toDouble());

    EXPECT_EQ(form->pos(), QPoint(192, 221));
    EXPECT_EQ(form->frameGeometry().size(), QSize(870, 640));
    EXPECT_EQ(form->Contents->size(), QSize(857, 593));
    const struct {
        QWidget* control;
        QRect place;
    } controls[] = {
        {form->Edit1, {24, 48, 57, 37}},     {form->Edit5, {704, 48, 81, 37}},
        {form->Chart1, {8, 96, 849, 321}},   {form->Button1, {16, 504, 241, 49}},
        {form->Memo1, {536, 456, 305, 137}}, {form->BitBtn1, {288, 504, 225, 49}},
    };
    for (const auto& c : controls)
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->metaObject()->className();

    const QPixmap door = form->BitBtn1->icon().pixmap(QSize(18, 18), ratio);
    EXPECT_EQ(door.deviceIndependentSize(), QSizeF(18, 18));
    EXPECT_EQ(door.size(), QSize(qRound(18 * ratio), qRound(18 * ratio)));
    if (ratio == 1.0) {
        EXPECT_EQ(door.toImage().convertToFormat(QImage::Format_ARGB32),
                  DoorPicture().toImage().convertToFormat(QImage::Format_ARGB32));
    }

    EXPECT_DOUBLE_EQ(form->Chart1->bufferDevicePixelRatio(), ratio);
    const QPixmap chart = form->Chart1->grab();
    EXPECT_EQ(chart.size(), QSize(qRound(849 * ratio), qRound(321 * ratio)));
}

}  // namespace

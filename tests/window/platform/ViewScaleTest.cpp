// The steps of the window's scale and the scaled places, in plain terms.
#include <gtest/gtest.h>

#include "ViewScale.h"

TEST(ViewScale, StepsOfAQuarterBetweenOneAndThree)
{
    const double up[] = {1.25, 1.5625, 1.953125, 2.44140625, 3.0, 3.0};
    double scale = 1.0;
    for (const double next : up) {
        scale = ViewScaleUp(scale);
        EXPECT_DOUBLE_EQ(scale, next);
    }
    const double down[] = {2.44140625, 1.953125, 1.5625, 1.25, 1.0, 1.0};
    for (const double next : down) {
        scale = ViewScaleDown(scale);
        EXPECT_DOUBLE_EQ(scale, next);
    }
    // From a scale between the steps (a window made larger): the next
    // step either way.
    EXPECT_DOUBLE_EQ(ViewScaleUp(1.875), 1.953125);
    EXPECT_DOUBLE_EQ(ViewScaleDown(1.875), 1.5625);
}

TEST(ViewScale, TheFitKeepsProportions)
{
    const QSize layout(870, 640);
    EXPECT_DOUBLE_EQ(FittingViewScale(QSize(870, 640), layout), 1.0);
    EXPECT_DOUBLE_EQ(FittingViewScale(QSize(1920, 1200), layout), 1200.0 / 640);
    EXPECT_DOUBLE_EQ(FittingViewScale(QSize(1740, 5000), layout), 2.0);
    EXPECT_DOUBLE_EQ(FittingViewScale(QSize(500, 400), layout), 1.0);      // never below the layout
    EXPECT_DOUBLE_EQ(FittingViewScale(QSize(9000, 9000), layout), 3.0);    // nor above 300 %
}

TEST(ViewScale, NeighboursThatTouchKeepTouching)
{
    // Edit1 ends where the next column of the layout begins at 1,5625.
    const QRect left(24, 48, 57, 37), right(81, 48, 23, 37);
    for (const double scale : {1.25, 1.5625, 1.953125, 2.44140625, 3.0}) {
        const QRect a = ScaledRect(left, scale), b = ScaledRect(right, scale);
        EXPECT_EQ(a.left() + a.width(), b.left()) << scale;
        EXPECT_EQ(ScaledRect(left, 1.0), left);
    }
}

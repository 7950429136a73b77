/*
 * Checks how pairs of floats become dots, first through the static mapping alone and then through
 * pixels of the rendered widget. Blocks enter through PointsReady, can be read back with Points,
 * and show as blue dots on a black ground with light axes. The pixel tests use a plot of 150 by
 * 150, which puts the crossing of the axes at (75, 75).
 */
#include "modules/tool-panels/Constellation.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

QImage Render(Constellation& plot)
{
    QImage image(plot.size(), QImage::Format_ARGB32);
    // A pixel the plot leaves unpainted stays red, so the black expected near a corner proves that
    // it fills its own ground.
    image.fill(Qt::red);
    plot.render(&image);
    return image;
}

bool Blue(QRgb pixel)
{
    return qBlue(pixel) > 100 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// Counts the paints a widget gets.
struct Paints : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget, which still paints.
        return false;
    }
};

} // namespace

TEST(Constellation, OneMillionthReachesEachEdge)
{
    // The engine's scale: its points average half of this on the in-phase axis.
    EXPECT_EQ(Constellation::Range, 1e-6f);
    // The first value runs down and the second to the left: (5e-7, -5e-7) is half the range each
    // way, so x and y are both 75 + 37.5 = 112.5.
    const struct
    {
        float first, second;
        double x, y;
    } cases[] = {
        {0.0f, 0.0f, 75.0, 75.0},   {0.0f, 1e-6f, 0.0, 75.0},  {0.0f, -1e-6f, 150.0, 75.0},
        {1e-6f, 0.0f, 75.0, 150.0}, {-1e-6f, 0.0f, 75.0, 0.0}, {5e-7f, -5e-7f, 112.5, 112.5},
    };
    for (const auto& c : cases) {
        const QPointF at = Constellation::Place(c.first, c.second, 150.0, 150.0);
        EXPECT_NEAR(at.x(), c.x, 1e-3) << c.first << ", " << c.second;
        EXPECT_NEAR(at.y(), c.y, 1e-3) << c.first << ", " << c.second;
    }
    // A wider plot moves the axes to its centre.
    EXPECT_NEAR(Constellation::Place(0.0f, 1e-6f, 400.0, 150.0).x(), 0.0, 1e-3);
    EXPECT_NEAR(Constellation::Place(0.0f, 0.0f, 400.0, 150.0).x(), 200.0, 1e-3);
}

TEST(Constellation, BeforeTheFirstBlockItDrawsOneDotOnTheCrossingOfTheAxes)
{
    Constellation plot;
    EXPECT_EQ(plot.sizeHint(), QSize(150, 150));
    EXPECT_EQ(plot.Points(), std::vector<float>(200, 0.0f));
    plot.resize(150, 150);
    const QImage image = Render(plot);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_TRUE(Blue(image.pixel(75, 75)) || Blue(image.pixel(76, 76)));
    // The axes, light and thin, away from the dot.
    EXPECT_GT(qGray(image.pixel(75, 10)), 60);
    EXPECT_GT(qGray(image.pixel(10, 75)), 60);
}

TEST(Constellation, ABlockReplacesTheLastOneAndAnEmptyBlockChangesNothing)
{
    Constellation plot;
    plot.resize(150, 150);
    plot.show();
    // A window that is not exposed gets no paint events, so the counts below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    Paints paints;
    plot.installEventFilter(&paints);

    std::vector<float> block{-5e-7f, 5e-7f, 5e-7f, -5e-7f};
    plot.PointsReady(block);
    block[0] = 0.0f; // the caller's array stays the caller's
    EXPECT_EQ(plot.Points(), (std::vector<float>{-5e-7f, 5e-7f, 5e-7f, -5e-7f}));
    QApplication::processEvents();
    const int painted = paints.count;
    EXPECT_GE(painted, 1);

    plot.PointsReady({});
    QApplication::processEvents();
    EXPECT_EQ(paints.count, painted);
    EXPECT_EQ(plot.Points().size(), 4u);

    const QImage image = Render(plot);
    // (-5e-7, 5e-7): up and to the left; (5e-7, -5e-7): down and to the right; none at the centre.
    EXPECT_TRUE(Blue(image.pixel(37, 37)) || Blue(image.pixel(38, 38)));
    EXPECT_TRUE(Blue(image.pixel(112, 112)) || Blue(image.pixel(113, 113)));
    // A dot left over from the zeros the plot starts with would still show here.
    EXPECT_FALSE(Blue(image.pixel(76, 76)));

    plot.PointsReady(std::vector<float>(6, 1e-7f));
    EXPECT_EQ(plot.Points().size(), 6u);
}

TEST(Constellation, PointsThatAreNoNumberOrFarOutsideAndALonelyLastValueDrawNothing)
{
    Constellation plot;
    plot.resize(150, 150);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // Four pairs and a lone ninth value. (2e-6, 0) would land at y = 75 + 150 = 225, below the
    // plot, while the last value, if paired with a zero, would put a dot on the centre.
    plot.PointsReady({nan, 0.0f, 0.0f, nan, huge, -huge, 2e-6f, 0.0f, 1e-30f});
    const QImage image = Render(plot);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x)
            ASSERT_FALSE(Blue(image.pixel(x, y))) << x << ", " << y;
    }
    plot.resize(0, 0);
    plot.update();
}

/*
 * Tests a signal meter widget: its shared smoothing, timer and draw guard through a subclass that
 * records draws instead of painting, and the bar through its fill width and rendered pixels. A
 * value set on the meter is only a target. Each tick moves the drawn value towards it, and
 * rendering hands that smoothed value to the drawing hook. Most tests call the tick directly, so
 * just one depends on the running timer.
 */
#include "Controls/SMeterBar.h"
#include "support/TestEvents.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Counts the draws it is asked for.
class CountingMeter : public PowerMeasurement
{
public:
    int Draws = 0;
    float LastValue = 0.0f;

protected:
    void DrawSMeter(QPainter&, float sMeterValue, std::int64_t) override
    {
        ++Draws;
        LastValue = sMeterValue;
    }
};

// Takes a meter with a non-empty size. The white ground counts as neither green nor red below, so
// unpainted pixels fail both colour checks.
QImage Render(PowerMeasurement& meter)
{
    QImage image(meter.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    meter.Render(painter);
    return image;
}

bool Greenish(QRgb pixel)
{
    return qGreen(pixel) > 120 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

bool Reddish(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

TEST(PowerMeasurement, SmoothingFollowsUpFastAndDownSlowly)
{
    CountingMeter meter;
    float expected = 0.0f;
    // Down: 10 % of the remaining distance a tick.
    meter.SetSMeterValue(-4.0f);
    for (int tick = 0; tick < 5; ++tick) {
        meter.Timer_Tick();
        expected = expected * 0.9f + -4.0f * 0.1f;
        EXPECT_NEAR(meter.DrawValue(), expected, 1e-5f) << "tick " << tick;
    }
    // The same five ticks in closed form: 0.9^5 = 0.59049 of the distance is left, so the value is
    // about -1.638.
    EXPECT_NEAR(meter.DrawValue(), -4.0f * (1.0f - 0.59049f), 1e-4f);
    // Up: 65 % a tick.
    meter.SetSMeterValue(-1.0f);
    for (int tick = 0; tick < 3; ++tick) {
        meter.Timer_Tick();
        expected = expected * 0.35f + -1.0f * 0.65f;
        EXPECT_NEAR(meter.DrawValue(), expected, 1e-5f) << "tick " << tick;
    }
    // Equal counts as down: the value stays.
    meter.SetSMeterValue(meter.DrawValue());
    const float settled = meter.DrawValue();
    meter.Timer_Tick();
    EXPECT_NEAR(meter.DrawValue(), settled, 1e-6f);
}

TEST(PowerMeasurement, StartedRunsTheTimerAndStoppingKeepsTheValue)
{
    CountingMeter meter;
    meter.resize(100, 30);
    EXPECT_FALSE(meter.IsTimerRunning());
    meter.SetSMeterValue(-2.0f);
    // Setters draw nothing and smooth nothing by themselves.
    EXPECT_EQ(meter.DrawValue(), 0.0f);

    meter.SetStarted(true);
    EXPECT_TRUE(meter.IsTimerRunning());
    // From 0 towards -2 the ticks give -0.2, then -0.38, so passing needs at least two of them.
    ASSERT_TRUE(TestEvents::WaitFor([&meter] { return meter.DrawValue() < -0.3f; }, 2000));
    meter.SetStarted(false);
    EXPECT_FALSE(meter.IsTimerRunning());
    const float kept = meter.DrawValue();
    // The value may still be far from -2 here, so a timer left running would move it.
    TestEvents::Pump(150);
    EXPECT_EQ(meter.DrawValue(), kept);
    (void)Render(meter);
    EXPECT_EQ(meter.LastValue, kept);

    meter.SetFrequency(-7);
    EXPECT_EQ(meter.Frequency(), 0);
}

TEST(PowerMeasurement, NothingIsDrawnAtZeroWidthOrHeight)
{
    CountingMeter meter;
    for (const QSize size : {QSize(0, 30), QSize(100, 0)}) {
        meter.resize(size);
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        meter.Render(painter);
    }
    EXPECT_EQ(meter.Draws, 0);
    meter.resize(100, 30);
    (void)Render(meter);
    // The counter does rise once both sides are non-zero, so the zero above is meaningful.
    EXPECT_EQ(meter.Draws, 1);
}

TEST(SMeterBar, FillWidthOverTheScale)
{
    SMeterBar meter;
    meter.resize(134, 40); // 1 pixel a dB step
    // The scale runs from -5.7 to 0, 20 steps a unit: -4.2 gives 1.5 * 20 = 30. Values beyond
    // either end are clamped.
    const struct
    {
        float Value;
        double Width;
    } cases[] = {{0.0f, 114}, {1.0f, 114}, {-3.0f, 54}, {-5.7f, 0}, {-9.0f, 0}, {-0.5f, 104}, {-4.2f, 30}};
    for (const auto& test : cases)
        EXPECT_NEAR(meter.FillWidth(test.Value), test.Width, 1e-4) << test.Value;
}

TEST(SMeterBar, NeverStartedMeterShowsAFullBar)
{
    SMeterBar meter;
    meter.resize(250, 40);
    EXPECT_FALSE(meter.Started());
    const QImage image = Render(meter);
    // The bar's top row: green up to S9, red beyond it, to the right end.
    const int top = static_cast<int>(40 * 0.5 - 7.5 - 7.0) + 1;
    // S9 lies 54 steps in, so steps 50 and 60 fall on either side of it.
    const double step = (250 - 20) / 114.0;
    EXPECT_TRUE(Greenish(image.pixel(12, top)));
    EXPECT_TRUE(Greenish(image.pixel(static_cast<int>(10 + step * 50), top)));
    EXPECT_TRUE(Reddish(image.pixel(static_cast<int>(10 + step * 60), top)));
    EXPECT_TRUE(Reddish(image.pixel(static_cast<int>(10 + step * 112), top)));
}

TEST(SMeterBar, FillJustPastS9IsAllSUnitColour)
{
    SMeterBar meter;
    meter.resize(134, 40);
    // S9 + 5 dB: past the S9 mark, but not past it by the margin, so the over-S9 part stays unpainted.
    meter.SetSMeterValue(-3.0f + 5.0f / 20.0f);
    // 0.9^200 is below 1e-9, so the drawn value has settled on -2.75, a fill of 59 pixels.
    for (int tick = 0; tick < 200; ++tick)
        meter.Timer_Tick();
    const QImage image = Render(meter);
    const int top = static_cast<int>(40 * 0.5 - 7.5 - 7.0) + 1;
    EXPECT_TRUE(Greenish(image.pixel(10 + 56, top)));
    EXPECT_FALSE(Reddish(image.pixel(10 + 56, top)));
    // Column 62 lies past the end of the fill at 59.
    EXPECT_FALSE(Greenish(image.pixel(10 + 62, top)));
}

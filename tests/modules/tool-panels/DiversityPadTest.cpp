#include "modules/tool-panels/Diversity.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A pad of its own size, with every value it proposes logged as "a <amplitude>" or "p <phase>".
class Pad : public ::testing::Test
{
protected:
    void Make(int width, int height)
    {
        pad.resize(width, height);
        QObject::connect(&pad, &Diversity::OnAmplitudeChanged,
                         [this](float a) { log.append(QStringLiteral("a %1").arg(a, 0, 'g', 9)); });
        QObject::connect(&pad, &Diversity::OnPhaseChanged,
                         [this](float p) { log.append(QStringLiteral("p %1").arg(p, 0, 'g', 9)); });
    }

    void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, pad.mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(&pad, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, pad.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&pad, &release);
    }

    void Move(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, pad.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&pad, &move);
    }

    // What one press at `at` proposes.
    QStringList At(QPointF at)
    {
        log.clear();
        Press(at);
        return log;
    }

    Diversity pad;
    QStringList log;
};

} // namespace

TEST_F(Pad, PhaseZeroPointsUpAndGrowsClockwiseAmplitudeOneOnTheInnerCircle)
{
    Make(200, 200); // R = 100, the inner circle at 50
    const struct
    {
        QPointF at;
        QStringList proposed;
    } cases[] = {
        {{100, 50}, {"a 1", "p 0"}},    {{150, 100}, {"a 1", "p 90"}}, {{100, 150}, {"a 1", "p 180"}},
        {{50, 100}, {"a 1", "p 270"}},  {{100, 0}, {"a 2", "p 0"}},    {{200, 100}, {"a 2", "p 90"}},
        {{100.9, 0.7}, {"a 2", "p 0"}}, // positions are whole pixels
    };
    for (const auto& c : cases) {
        pad.SetDiversityAmplitude(0.5f);
        pad.SetDiversityPhase(45.0f);
        EXPECT_EQ(At(c.at), c.proposed) << c.at.x() << ", " << c.at.y();
    }
}

TEST_F(Pad, TheExactCentreGivesAmplitudeZeroAndPhase135)
{
    Make(200, 200);
    pad.SetDiversityAmplitude(1.0f);
    EXPECT_EQ(At({100, 100}), QStringList({"a 0", "p 135"}));
}

TEST_F(Pad, OutsideTheOuterCircleTheAmplitudeIsTwoAndThePhaseStays)
{
    Make(300, 200); // R = 100: the corners lie outside
    pad.SetDiversityPhase(33.333f);
    EXPECT_EQ(At({0, 0}), QStringList{"a 2"});
    // With a phase step the phase held is rounded, and raised when that changes it.
    pad.SetDiversityAmplitudeStep(0.1f);
    pad.SetDiversityPhaseStep(0.1f);
    EXPECT_EQ(At({0, 0}), QStringList({"a 2", "p 33.2999992"}));
}

TEST_F(Pad, StepsRoundTiesToTheEvenNeighbour)
{
    Make(160, 160); // R = 80, amplitude 1 at 40 px: 5 px is 0.125, 15 px is 0.375
    pad.SetDiversityAmplitudeStep(0.01f);
    pad.SetDiversityPhase(53.130102f);
    pad.SetDiversityLockPhase(true);
    EXPECT_EQ(At({83, 84}), QStringList{"a 0.119999997"});
    EXPECT_EQ(At({89, 92}), QStringList{"a 0.379999995"});
    // "Disabled" and any step not in the table: unrounded, in single precision.
    pad.SetDiversityAmplitudeStep(0.00001f);
    EXPECT_EQ(At({89, 92}), QStringList{"a 0.375"});
    pad.SetDiversityAmplitudeStep(0.05f);
    EXPECT_EQ(At({83, 84}), QStringList{"a 0.125"});
}

TEST_F(Pad, APhaseJustBelow360CanRoundTo360)
{
    Make(2400, 2400); // 1 px left of straight up, 1149 px above the centre: 359.95 degrees
    pad.SetDiversityAmplitude(1149.0f / 600.0f);
    pad.SetDiversityLockAmplitude(true);
    pad.SetDiversityPhaseStep(0.1f);
    EXPECT_EQ(At({1199, 51}), QStringList{"p 360"});
}

TEST_F(Pad, LockedValuesAreNotProposedAndTheAmplitudeComesFirst)
{
    Make(200, 200);
    EXPECT_EQ(At({150, 100}), QStringList({"a 1", "p 90"}));
    pad.SetDiversityLockAmplitudeProperty(true);
    EXPECT_EQ(At({100, 150}), QStringList{"p 180"});
    pad.SetDiversityLockAmplitudeProperty(false);
    pad.SetDiversityLockPhaseProperty(true);
    EXPECT_EQ(At({100, 150}), QStringList{"a 1"});
    pad.SetDiversityLockAmplitudeProperty(true);
    EXPECT_TRUE(At({100, 150}).isEmpty());
}

TEST_F(Pad, ARightPressSwitchesFollowModeWhichLeavingThePadDoesNotEnd)
{
    Make(200, 200);
    Move({150, 100}); // no button, no follow mode: nothing
    EXPECT_TRUE(log.isEmpty());
    Press({100, 50}, Qt::RightButton);
    EXPECT_TRUE(pad.FollowMode());
    log.clear();
    Move({150, 100});
    EXPECT_EQ(log, QStringList({"a 1", "p 90"}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pad, &leave);
    EXPECT_TRUE(pad.FollowMode());
    EXPECT_FALSE(pad.PointerOver());
    Press({100, 50}, Qt::RightButton);
    EXPECT_FALSE(pad.FollowMode());
    log.clear();
    Move({100, 150});
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Pad, StepSizesGiveTheirDecimalPlaces)
{
    for (const auto& [step, places] :
         {std::pair{0.0001f, 4}, {0.001f, 3}, {0.01f, 2}, {0.1f, 1}, {0.00001f, 0}, {1.0f, 0}, {0.0f, 0}, {0.05f, 0}})
        EXPECT_EQ(Diversity::StepSizeToPrecision(step), places) << step;
}

TEST_F(Pad, TheVectorShowsTheAmplitudeAndPhaseItIsGiven)
{
    Make(200, 200);
    // The brightest pixel around (x, y): an antialiased line spreads over its neighbours.
    const auto near = [](const QImage& image, int x, int y) {
        int brightest = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                brightest = std::max(brightest, qGray(image.pixel(x + dx, y + dy)));
        return brightest;
    };
    const auto render = [this] {
        QImage image(pad.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        pad.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the pad itself is transparent
        return image;
    };
    // Up and to the right, to the inner circle.
    pad.SetDiversityAmplitude(1.0f);
    pad.SetDiversityPhase(45.0f);
    QImage image = render();
    EXPECT_GT(near(image, 120, 80), 120);
    EXPECT_LT(near(image, 80, 120), 60);
    // Beyond 2 the tip stays on the outer circle.
    pad.SetDiversityAmplitude(5.0f);
    pad.SetDiversityPhase(135.0f);
    image = render();
    EXPECT_GT(near(image, 160, 160), 120);
    EXPECT_LT(near(image, 178, 178), 60);
    // A pad of no size draws nothing and proposes nothing.
    pad.resize(0, 0);
    EXPECT_TRUE(At({0, 0}).isEmpty());
}

#include "Controls/ScreenRoom.h"

#include <gtest/gtest.h>

// 960x540 is what a 1920x1080 screen holds at a scale of 2; openbox frames a window there with
// 1, 10, 1 and 3 pixels once rounded, and a maximised one with its title bar only.
TEST(ScreenRoom, TheFrameIsTakenForNoLessThanTheAllowance)
{
    const QSize available(960, 540);
    const struct
    {
        const char* what;
        QMargins measured;
        QSize room;
    } cases[] = {
        {"not yet measured", QMargins(), QSize(944, 484)},
        {"a thin frame", QMargins(1, 10, 1, 3), QSize(944, 484)},
        {"maximised, no borders", QMargins(0, 10, 0, 0), QSize(944, 484)},
        {"measured before the frame was sized", QMargins(0, 0, -591, -182), QSize(944, 484)},
        {"a frame larger than the allowance, rounded", QMargins(20, 60, 20, 20), QSize(919, 459)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenRoom::Within(available, c.measured), c.room) << c.what;
}

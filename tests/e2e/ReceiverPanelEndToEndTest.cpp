// The receiver panel under a window manager, with the X server's own pointer: what the wheel and the
// light-dismissing pop-ups do is only seen there whole.

#include "EndToEndFixture.h"

using namespace EndToEndFixture;

using ReceiverPanelEndToEnd = EndToEndManaged;

TEST_F(ReceiverPanelEndToEnd, TheWheelOverTheSidebarScrollsItWhileTheDisplaysTune)
{
    Play("panel-wheel");
}

TEST_F(ReceiverPanelEndToEnd, TurnsOfTheWheelOverTheWholeSidebarChangeNothingTheyPassOver)
{
    Play("panel-wheel-turns");
}

TEST_F(ReceiverPanelEndToEnd, OnePressOutsideClosesBothSettingsPopupsAndReachesTheSpectrum)
{
    Play("panel-popups");
}

// Labels and texts where other drawing, a narrow place or a scaled screen meets them, in the real
// window under a window manager.

#include "WindowManagerFixture.h"

using namespace EndToEndFixture;

using Labels = UnderWindowManager;

TEST_F(Labels, PeakLabelsKeepClearOfTheDigitsAndTheMetersAndTheAuxCaptionOfItsTrace)
{
    Play("peak-labels");
}

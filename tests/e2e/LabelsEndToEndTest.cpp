// Labels and texts where other drawing, a narrow place or a scaled screen meets them, in the real
// window under a window manager.

#include "WindowManagerFixture.h"

#include <QTemporaryDir>

using namespace EndToEndFixture;

using Labels = UnderWindowManager;

TEST_F(Labels, PeakLabelsKeepClearOfTheDigitsAndTheMetersAndTheAuxCaptionOfItsTrace)
{
    Play("peak-labels");
}

TEST_F(Labels, LongTextsWrapOrAreCutInTheMiddleAndValuesShowWhole)
{
    QTemporaryDir recordings;
    Play("long-texts", {recordings.path()});
}

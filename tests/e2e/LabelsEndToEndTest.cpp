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

TEST_F(Labels, AtItsMinimumWidthTheReceiverPaneShowsItsLabelsWholeAndApart)
{
    Play("narrow-panel");
}

// At QT_SCALE_FACTOR=2 the 1920x1080 screen holds 960x540: the main window and every dialog fit it.
TEST_F(Labels, OnAScreenScaledTwiceTheWindowAndItsDialogsFitTheScreen)
{
    qputenv("QT_SCALE_FACTOR", "2");
    Play("scaled-screen");
    qunsetenv("QT_SCALE_FACTOR");
}

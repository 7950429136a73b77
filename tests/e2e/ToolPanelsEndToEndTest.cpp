#include "EndToEndFixture.h"

#include "StationIqFile.h"

using namespace EndToEndFixture;

// The tool panes' scenarios, on a display with a window manager, so that floated panes are placed.
using ToolPanelsEndToEnd = EndToEndManaged;

TEST_F(ToolPanelsEndToEnd, TheSpectrumPanesShowThePassbandTheAudioAndTheMultiplex)
{
    Play("tool-panels-spectra");
}

TEST_F(ToolPanelsEndToEnd, TheRdsStationFillsTheRdsPaneAndDiversityIsSwitchedOnThroughItsPane)
{
    Play("tool-panels-rds-diversity");
}

TEST_F(ToolPanelsEndToEnd, AnIqFileOfTheRdsStationFillsTheRdsPane)
{
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/station.wav");
    ASSERT_TRUE(StationIqFile::Write(file, 106800000, 2000000.0, 6.0));
    Play("tool-panels-rds-file", {file});
}

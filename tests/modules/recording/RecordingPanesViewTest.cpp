/*
 * Drives the recorder and playback panes as real widgets on top of their view models, with a fake
 * radio device in place of hardware. The fake is registered with a ModuleController to which the
 * view models are attached, so what a test sets on the fake shows up in the widgets. Clicks go the
 * other way, down to the recorder or to calls noted by the fake. Device changes are visible at
 * once, whereas a recording that cannot start is reported through the event loop and has to be
 * waited for.
 */
#include "Themes/Theme.h"
#include "Themes/ToggleButton.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "modules/recording/IqFileProgress.h"
#include "modules/recording/IqPlaybackView.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"
#include "support/Repolishes.h"
#include "support/TestEvents.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using Fake = FakeRadioDeviceController;

namespace {

// Wires one fake primary device into a controller. The controller is given plain pointers to the
// backend, settings, router and AGC profiles, so it is declared after them and destroyed before
// them.
class PaneViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        settings->SetRecordingFolder(folder.path());
        modules = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
        modules->RegisterSource(primary.DisplayName(), &primary);
    }

    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> modules;
    Fake primary{DeviceIdentifier::Primary};
};

} // namespace

TEST_F(PaneViews, TheRecorderButtonFollowsTheReceiverAndTheRecording)
{
    RecordingViewModel pane;
    pane.SetModuleController(modules.get());
    RecordingView view(&pane);
    view.resize(420, 500);
    view.show();
    EXPECT_FALSE(view.StartStopButton()->isEnabled());
    EXPECT_FALSE(view.SettingsButton()->isEnabled());
    primary.SetStarted(true);
    EXPECT_TRUE(view.StartStopButton()->isEnabled());
    EXPECT_EQ(view.Value(QStringLiteral("Source"))->text(), "Primary SP");
    EXPECT_EQ(view.Value(QStringLiteral("Pre-roll Level"))->text(), "0s / 10s");
    EXPECT_EQ(view.TypeList()->count(), 2);

    view.StartStopButton()->click();
    EXPECT_TRUE(pane.IsRecording());
    EXPECT_FALSE(view.TypeList()->isEnabled());
    EXPECT_FALSE(view.SourceList()->isEnabled());
    // Nothing has been measured yet, which the view model gives as -100 dB; the meter shows that
    // as -70.
    EXPECT_EQ(view.LeftMeter()->value(), -70);
    EXPECT_TRUE(view.Value(QStringLiteral("File"))->toolTip().startsWith("Orvanta_Audio_"));
    view.StartStopButton()->click();
    EXPECT_FALSE(pane.IsRecording());
    EXPECT_TRUE(view.TypeList()->isEnabled());

    // A folder that is not there: back to idle, and the reason shows.
    settings->SetRecordingFolder(folder.filePath(QStringLiteral("gone")));
    // Changing the folder shows no error by itself; the message comes with the start that fails.
    EXPECT_FALSE(view.ErrorText()->isVisible());
    view.StartStopButton()->click();
    // The click returns before the failure is known, so the event loop has to run until the pane
    // is idle again.
    ASSERT_TRUE(TestEvents::WaitFor([&] { return !pane.IsRecording(); }));
    EXPECT_TRUE(view.ErrorText()->isVisible());
    EXPECT_TRUE(view.ErrorText()->text().contains("No such file or directory"));
}

TEST_F(PaneViews, ThePlaybackPaneShowsItsControlsOrTheNoticeAndSeeksWhereClicked)
{
    IqPlaybackViewModel pane;
    pane.SetModuleController(modules.get());
    IqPlaybackView view(&pane);
    view.resize(420, 400);
    view.show();
    // With the device stopped neither the controls nor the shade shows. A started device without
    // file controls brings up the shade with its notice.
    EXPECT_FALSE(view.FileControls()->isVisible());
    EXPECT_FALSE(view.Shade()->isVisible());
    EXPECT_FALSE(view.FilePicker()->isEnabled());
    primary.SetStarted(true);
    EXPECT_TRUE(view.Shade()->isVisible());
    EXPECT_TRUE(view.Notice()->isVisible());

    primary.SetShowFileControls(true);
    primary.SetSupportsStreamSeeking(true);
    primary.SetIQFilename(QStringLiteral("/rec/Orvanta_IQ_20240305_141530_100000000HZ.wav"));
    primary.SetTotalTimeSeconds(600);
    // 150 of 600 seconds read as 00:02:30 of 00:10:00. The start time 14:15:30 comes from the
    // digits 141530 in the file name.
    primary.SetCurrentTimeSeconds(150);
    EXPECT_FALSE(view.Shade()->isVisible());
    EXPECT_TRUE(view.FileControls()->isVisible());
    EXPECT_TRUE(view.FilePicker()->isEnabled());
    EXPECT_TRUE(view.RepeatButton()->isEnabled());
    EXPECT_EQ(view.CurrentTimeText()->text(), "00:02:30");
    EXPECT_EQ(view.TotalTimeText()->text(), "00:10:00");
    EXPECT_EQ(view.StartTimeText()->toolTip(), "14:15:30");
    EXPECT_EQ(view.Progress()->CurrentTimeSeconds(), 150u);

    IqFileProgress* bar = view.Progress();
    // Half of the bar's width stands for half of the 600 seconds, so the press has to seek to 300.
    // sendEvent delivers the press before it returns, which lets the next check read the call
    // directly.
    const QPointF half(bar->width() / 2.0, 5);
    QMouseEvent press(QEvent::MouseButtonPress, half, bar->mapToGlobal(half), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_EQ(primary.Calls, QStringList({"SetSeek(300)"}));

    view.RepeatButton()->click();
    EXPECT_TRUE(primary.RepeatEnabled());
}

// A file name too long for its place keeps its start and its end (the frequency and ".wav") around an
// ellipsis in the middle, the whole name as its tool tip; so does the recordings folder.
TEST_F(PaneViews, LongFileNamesAreCutInTheirMiddle)
{
    const QString name = QStringLiteral("Orvanta_IQ_20240305_141530_98700000HZ.wav");
    // Both ends of the name have to survive, three characters on the left and "HZ.wav" on the
    // right, and the drawn text has to fit the label's inner width.
    const auto cutInTheMiddle = [&](QLabel* label, const QString& whole) {
        EXPECT_EQ(label->toolTip(), whole);
        EXPECT_LT(label->text().size(), whole.size()) << "the case needs a name too long for its place";
        EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("HZ.wav"))) << label->text().toStdString();
        EXPECT_TRUE(label->text().startsWith(whole.left(3))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    };

    settings->SetRecordingFolder(folder.filePath(QStringLiteral("a-folder-with-a-long-name/recordings")));
    RecordingViewModel recorder;
    recorder.SetModuleController(modules.get());
    RecordingView recording(&recorder);
    recording.resize(300, 500);
    recording.show();
    primary.SetStarted(true);
    // The nested folder does not exist yet, and a start into a missing folder aborts.
    QDir().mkpath(recorder.PathName());
    recording.StartStopButton()->click();
    ASSERT_TRUE(recorder.IsRecording());
    recording.StartStopButton()->click();
    // The file name outlasts the stop, so the label can be checked with the recorder idle.
    cutInTheMiddle(recording.Value(QStringLiteral("File")), recorder.OutputFileName());
    // The folder does not end in "HZ.wav" as the shared check demands, so its last part is looked
    // for instead.
    EXPECT_TRUE(recording.Value(QStringLiteral("Folder"))->text().endsWith(QStringLiteral("recordings")));

    IqPlaybackViewModel playback;
    playback.SetModuleController(modules.get());
    IqPlaybackView view(&playback);
    view.resize(300, 400);
    view.show();
    primary.SetShowFileControls(true);
    primary.SetIQFilename(QStringLiteral("/rec/") + name);
    cutInTheMiddle(view.FileNameText(), name);
}

// Each widget of a pane is made in its place, so the style sheet polishes it once: none is polished
// again while the pane is made inside a window, shown and its source started.
TEST_F(PaneViews, EachWidgetOfAPaneIsPolishedOnce)
{
    // The static's initializer applies the theme once per process, even when the test is repeated.
    static const bool themed = [] {
        Theme::Apply(*qApp);
        return true;
    }();
    (void)themed;
    RecordingViewModel recording;
    recording.SetModuleController(modules.get());
    IqPlaybackViewModel playback;
    playback.SetModuleController(modules.get());
    const auto start = [this] { primary.SetStarted(true); };
    // The factory hands the window to the constructor, so the pane is built as its child instead
    // of being moved there afterwards.
    EXPECT_EQ(
        RepolishedWhileShown([&recording](QWidget* window) { return new RecordingView(&recording, window); }, start),
        "");
    // Stopped again, so that starting the source is a change for the second pane too.
    primary.SetStarted(false);
    EXPECT_EQ(
        RepolishedWhileShown([&playback](QWidget* window) { return new IqPlaybackView(&playback, window); }, start),
        "");
}

#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "PanelTestSupport.h"
#include "Themes/ToggleButton.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/DisplayArea.h"
#include "Views/NetworkDisplayPopups.h"
#include "Views/PanelParts.h"
#include "Views/ReceiverToolBar.h"
#include "Views/Slider.h"
#include "support/TestEvents.h"

#include <QFrame>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

class CodeBehindTest : public PanelTest
{
protected:
    ReceiverToolBar& Bar() { return *view->ToolBar(); }
    Spectrum* SpectrumControl() { return view->Display()->SpectrumControl(); }
    Waterfall* WaterfallControl() { return view->Display()->WaterfallControl(); }
    double Opacity(QWidget* border) { return PanelParts::Opacity(*border); }
};

} // namespace

TEST_F(CodeBehindTest, SliderChangesFadeTheirOpenPopupUntilTheTimerTicks)
{
    controller.SetDeviceAgcEnable(true);
    controller.SetSetPointMin(-72);
    controller.SetSetPointMax(0);
    Show();
    AgcSettingsPopup* agc = Bar().DevicePopup()->AgcPopup();
    Slider* setPoint = agc->SetPointSlider();

    // Closed: nothing fades.
    setPoint->setValue(-40);
    EXPECT_EQ(Opacity(agc->Border()), PanelParts::PopupRestingOpacity);
    EXPECT_FALSE(view->MenuFadeTimer()->isActive());

    Bar().DeviceSettingsButton()->setChecked(true);
    Bar().DevicePopup()->AgcSettingsButton()->setChecked(true);
    ASSERT_TRUE(agc->IsOpen());
    setPoint->setValue(-30);
    EXPECT_EQ(Opacity(agc->Border()), PanelParts::PopupFadedOpacity);
    EXPECT_EQ(view->PopupName(), "AGC");
    ASSERT_TRUE(view->MenuFadeTimer()->isActive());
    EXPECT_EQ(view->MenuFadeTimer()->interval(), 1800);
    EXPECT_TRUE(view->MenuFadeTimer()->isSingleShot());

    // Further changes keep the deadline of the first: the timer is not started again.
    const int remaining = view->MenuFadeTimer()->remainingTime();
    QThread::msleep(50);
    setPoint->setValue(-20);
    EXPECT_LE(view->MenuFadeTimer()->remainingTime(), remaining - 40);

    // A change the device reports moves the slider and fades as well; the IF gain slider, disabled while
    // the AGC runs, does not.
    view->OnMenuFadeTimerTick();
    EXPECT_EQ(Opacity(agc->Border()), PanelParts::PopupRestingOpacity);
    controller.SetIfGr(45);
    EXPECT_EQ(Opacity(Bar().DevicePopup()->Border()), PanelParts::PopupRestingOpacity);
    controller.SetLnaStateMax(8);
    controller.SetLnaState(3);
    EXPECT_EQ(Opacity(Bar().DevicePopup()->Border()), PanelParts::PopupFadedOpacity);

    // Every pop-up dimmed before the tick comes back, not only the one named last.
    Bar().DisplaySettingsButton()->setChecked(true);
    DisplaySettingsPopup* display = Bar().DisplayPopup();
    display->RowSlider(3)->setValue(70);
    EXPECT_EQ(view->PopupName(), "Display");
    EXPECT_EQ(Opacity(display->Border()), PanelParts::PopupFadedOpacity);
    view->OnMenuFadeTimerTick();
    EXPECT_EQ(Opacity(display->Border()), PanelParts::PopupRestingOpacity);
    EXPECT_EQ(Opacity(Bar().DevicePopup()->Border()), PanelParts::PopupRestingOpacity);
    EXPECT_FALSE(view->MenuFadeTimer()->isActive());
}

TEST_F(CodeBehindTest, CentreDragsReachTheViewModelThrottled)
{
    controller.SetDeviceCenterFrequency(7000000);
    controller.SetDeviceTunedFrequency(7000000);
    QSignalSpy centres(&controller, &IRadioDeviceController::PropertyChanged);
    for (int i = 1; i <= 10; ++i)
        emit SpectrumControl()->OnCenterFrequencyChanged(7000000 + i * 1000);
    ASSERT_TRUE(view->CenterFrequencyTimer()->isActive());
    EXPECT_EQ(view->CenterFrequencyTimer()->interval(), 100);
    EXPECT_EQ(view->PendingCenterFrequency(), 7010000u);
    EXPECT_EQ(controller.DeviceCenterFrequency(), 7000000u);

    view->OnCenterFrequencyTimerTick();
    EXPECT_EQ(controller.DeviceCenterFrequency(), 7010000u);
    EXPECT_EQ(PropertyNames(centres).count("DeviceCenterFrequency"), 1);
    EXPECT_EQ(view->PendingCenterFrequency(), 0u);
    EXPECT_FALSE(view->CenterFrequencyTimer()->isActive());

    // A centre of 0 Hz is never forwarded.
    emit SpectrumControl()->OnCenterFrequencyChanged(0);
    view->OnCenterFrequencyTimerTick();
    EXPECT_EQ(controller.DeviceCenterFrequency(), 7010000u);
}

TEST_F(CodeBehindTest, TheThrottleTimerKeepsItsDeadline)
{
    emit SpectrumControl()->OnCenterFrequencyChanged(7001000);
    const int remaining = view->CenterFrequencyTimer()->remainingTime();
    QThread::msleep(40);
    emit SpectrumControl()->OnCenterFrequencyChanged(7002000);
    EXPECT_LE(view->CenterFrequencyTimer()->remainingTime(), remaining - 30);
}

TEST_F(CodeBehindTest, GesturesBecomeViewModelChanges)
{
    controller.SetDisplayTopLevel(-20);
    controller.SetDisplayBottomLevel(-140);
    for (int i = 0; i < 3; ++i)
        emit SpectrumControl()->OnAxisDragChanged(true, false);
    EXPECT_EQ(controller.DisplayBottomLevel(), -137);
    emit SpectrumControl()->OnAxisDragChanged(false, true);
    EXPECT_EQ(controller.DisplayTopLevel(), -21);

    emit SpectrumControl()->OnFrequencyChanged(7123000);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 7123000u);
    emit WaterfallControl()->OnFrequencyChanged(7125000);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 7125000u);
    emit SpectrumControl()->OnFrequencyChanged(-5);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 7125000u);
    emit view->Display()->DigitsControl()->OnFrequencyChanged(7200000);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 7200000u);

    emit WaterfallControl()->OnBandwidthChanged(9000);
    EXPECT_EQ(controller.FilterBandwidth(), 9000u);
    emit SpectrumControl()->OnScaleChanged(25000, 2.0f, 3);
    EXPECT_EQ(controller.ViewOffset(), 25000);
    EXPECT_EQ(controller.ViewScale(), 2.0f);
    EXPECT_EQ(controller.ViewZoom(), 3u);
    emit WaterfallControl()->OnDisplayOffsetChanged(-4000);
    EXPECT_EQ(controller.ViewOffset(), -4000);

    // The view model's zoom request reaches the spectrum.
    emit pane->OnZoomChanged(5);
    EXPECT_EQ(SpectrumControl()->PlotZoomLevel(), 5);
}

TEST_F(CodeBehindTest, WithoutAReceiverViewModelGesturesDoNothing)
{
    QObject other;
    view->SetDataContext(&other);
    EXPECT_EQ(view->ViewModel(), nullptr);
    controller.SetDisplayBottomLevel(-140);
    controller.SetDeviceTunedFrequency(7000000);
    emit SpectrumControl()->OnAxisDragChanged(true, false);
    emit SpectrumControl()->OnFrequencyChanged(7100000);
    emit SpectrumControl()->OnCenterFrequencyChanged(7500000);
    view->OnCenterFrequencyTimerTick();
    EXPECT_EQ(controller.DisplayBottomLevel(), -140);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 7000000u);
    EXPECT_EQ(view->PendingCenterFrequency(), 0u);

    // Rows of the view model that went no longer reach the panel.
    controller.OnMainFftAvailable.Raise(std::vector<std::uint8_t>(64, 200));
    EXPECT_TRUE(SpectrumControl()->Bins().empty());
}

TEST_F(CodeBehindTest, RowsGoToTheSpectrumAndThenTheWaterfall)
{
    Show();
    const int width = SpectrumControl()->width();
    controller.OnMainFftAvailable.Raise(std::vector<std::uint8_t>(static_cast<std::size_t>(width), 180));
    EXPECT_EQ(SpectrumControl()->Bins().size(), static_cast<std::size_t>(width));
    EXPECT_EQ(WaterfallControl()->Bins().size(), static_cast<std::size_t>(width));
}

TEST_F(CodeBehindTest, TheDisplayWidthIsHandedOver)
{
    controller.SetSidebarIsVisible(true);
    Show();
    EXPECT_EQ(controller.MainDisplayWidth(), SpectrumControl()->width());
    window.resize(1100, 700);
    QApplication::processEvents();
    EXPECT_EQ(controller.MainDisplayWidth(), SpectrumControl()->width());
    EXPECT_EQ(controller.MainDisplayWidth(), 1100 - MainRadioView::SidebarWidth);
}

TEST_F(CodeBehindTest, TheHostingWindowIsTheOwner)
{
    EXPECT_EQ(view->GetTopLevel(), &window);
    MainRadioView alone;
    try {
        alone.GetTopLevel();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Invalid owner");
    }
}

TEST_F(CodeBehindTest, RowsStreamWhileThePanelIsResized)
{
    Show();
    std::atomic<bool> running{true};
    std::thread engine([&] {
        std::vector<std::uint8_t> row;
        for (int frame = 0; running.load(); ++frame) {
            row.assign(static_cast<std::size_t>(600 + frame % 700), static_cast<std::uint8_t>(frame));
            controller.OnMainFftAvailable.Raise(row);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
    for (int step = 0; step < 30; ++step) {
        window.resize(700 + (step % 5) * 150, 400 + (step % 3) * 150);
        TestEvents::Pump(20);
    }
    window.resize(1, 1);
    TestEvents::Pump(20);
    running = false;
    engine.join();
    SUCCEED();
}

TEST_F(CodeBehindTest, ABoundPaletteOrGradientKeyAsksThePanelForItsColours)
{
    Show();
    QSignalSpy palettes(WaterfallControl(), &Waterfall::OnRequestWaterfallPalette);
    QSignalSpy gradients(SpectrumControl(), &Spectrum::OnRequestSpectrumGradient);
    controller.SetWaterfallPaletteKey(QStringLiteral("Grey"));
    controller.SetSpectrumGradientKey(QStringLiteral("Spectran"));
    ASSERT_EQ(palettes.size(), 1);
    EXPECT_EQ(palettes.at(0).at(0).toString(), QStringLiteral("Grey"));
    ASSERT_EQ(gradients.size(), 1);
    EXPECT_EQ(gradients.at(0).at(0).toString(), QStringLiteral("Spectran"));
}

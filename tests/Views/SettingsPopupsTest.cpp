/*
 * Drives the tool bar's settings pop-ups the way a user would and checks them against the
 * controller in both directions. A test sets capabilities or values on the controller, clicks a
 * tool bar button to open a pop-up, then reads the widgets, or moves a widget and reads the
 * controller. The AGC pop-up hangs from the device pop-up, so a test opens the device pop-up
 * first. Checks of visibility need Show() and an open pop-up, since a Qt widget inside a hidden
 * parent never counts as visible; checks of text, range and enabled state work without either.
 */
#include "Controls/Waterfall.h"
#include "PanelTestSupport.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/DisplayArea.h"
#include "Views/NetworkDisplayPopups.h"
#include "Views/NumberBox.h"
#include "Views/PanelParts.h"
#include "Views/ReceiverToolBar.h"
#include "Views/Slider.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

class PopupsTest : public PanelTest
{
protected:
    ReceiverToolBar& Bar() { return *view->ToolBar(); }
    DeviceSettingsPopup& Device() { return *Bar().DevicePopup(); }
    AgcSettingsPopup& Agc() { return *Device().AgcPopup(); }
    // A missing child is reported with its name but does not stop the test, because EXPECT_NE is
    // not fatal. The caller then holds null, so a use of the result right after a failure crashes.
    template <typename T> T* Named(QWidget& root, const char* name)
    {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The result is in window coordinates. Comparing it with a pop-up's geometry(), which is
    // relative to the pop-up's parent, works only while that parent has the same origin as the
    // window.
    QRect InWindow(QWidget* widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); }
    // The row label with this text, or null.
    QLabel* RowLabel(QWidget& popup, const QString& text)
    {
        // The search goes through nested and hidden labels too, so a label that is found need not
        // be visible. The text must match exactly, and the first match wins when two labels read
        // the same.
        for (QLabel* label : popup.findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    }
};

} // namespace

TEST_F(PopupsTest, DeviceAndAgcPopupsOpenByTheirButtonsAndCloseOnAnOutsideClick)
{
    // The AGC settings button is enabled only while the device AGC is on; without this the later
    // click on it would do nothing.
    controller.SetDeviceAgcEnable(true);
    Show();
    ToggleButton* deviceButton = Bar().DeviceSettingsButton();
    QTest::mouseClick(deviceButton, Qt::LeftButton);
    ASSERT_TRUE(Device().IsOpen());
    // Below the button, left edges aligned.
    EXPECT_EQ(Device().geometry().topLeft(), InWindow(deviceButton).bottomLeft() + QPoint(0, 1));

    ToggleButton* agcButton = Device().AgcSettingsButton();
    QTest::mouseClick(agcButton, Qt::LeftButton);
    ASSERT_TRUE(Agc().IsOpen());
    // Right of its button, top edges aligned.
    EXPECT_EQ(Agc().geometry().topLeft(), InWindow(agcButton).topRight() + QPoint(1, 0));

    // A press inside the AGC pop-up keeps both open.
    QTest::mouseClick(Agc().SetPointSlider(), Qt::LeftButton);
    EXPECT_TRUE(Agc().IsOpen());
    EXPECT_TRUE(Device().IsOpen());

    // One press outside both closes both: the AGC pop-up leaves its button checked, the device pop-up
    // unchecks its own.
    QWidget* outside = view->Display()->WaterfallControl();
    // A click without a point goes to the middle of the widget. The point near the corner is given
    // so that the press lands clear of both pop-ups.
    QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(Agc().IsOpen());
    EXPECT_TRUE(agcButton->isChecked());
    EXPECT_FALSE(Device().IsOpen());
    EXPECT_FALSE(deviceButton->isChecked());

    // Opening the device pop-up again brings the AGC pop-up back; closing it by its button takes it away.
    QTest::mouseClick(deviceButton, Qt::LeftButton);
    EXPECT_TRUE(Agc().IsOpen());
    deviceButton->setChecked(false);
    EXPECT_FALSE(Agc().IsOpen());
    EXPECT_FALSE(Agc().isVisible());
}

TEST_F(PopupsTest, DeviceRowsFollowCapabilitiesAndControl)
{
    Show();
    QTest::mouseClick(Bar().DeviceSettingsButton(), Qt::LeftButton);
    // The lists are told apart by their order among the children, so a new list put before them
    // shifts the indexes. value() gives null past the end, and a non-null second entry proves that
    // the first exists too.
    auto* sampleRates = Device().findChildren<QComboBox*>().value(0);
    auto* antennas = Device().findChildren<QComboBox*>().value(1);
    ASSERT_NE(antennas, nullptr);
    EXPECT_TRUE(sampleRates->isVisible());
    EXPECT_TRUE(antennas->isVisible());
    EXPECT_EQ(antennas->currentText(), pane->SelectedAntenna());

    // Only one antenna: no antenna row.
    controller.SetHasMultipleAntennas(false);
    EXPECT_FALSE(antennas->isVisible());
    EXPECT_FALSE(RowLabel(Device(), "Antenna")->isVisible());

    Slider* ifGain = Device().IfGainSlider();
    Slider* rfGain = Device().RfGainSlider();
    ToggleButton* agcButton = Device().AgcSettingsButton();
    QLabel* ifGainReadOut = nullptr;
    // The number alone could match another label, so the read-out must also share the slider's
    // parent. It is looked up once, before the cases run, and the pointer is kept while its text
    // and visibility change.
    for (QLabel* label : Device().findChildren<QLabel*>())
        if (label->text() == QString::number(pane->IfGain()) && label->parentWidget() == ifGain->parentWidget())
            ifGainReadOut = label;
    ASSERT_NE(ifGainReadOut, nullptr);
    // The first three flags are what the controller is given, the other five what the widgets must
    // then show.
    struct Case
    {
        const char* Name;
        bool Exclusive, Hdr, Agc;
        bool AgcSwitch, AgcButton, IfGain, RfGain, ReadOutShown;
    };
    // Each row isolates one cause. Device AGC takes the IF gain away but leaves the RF gain; HDR
    // also locks the AGC switch and is the one case that hides the IF read-out. In the last row
    // everything is locked while the read-out is back, so losing control disables and does not
    // hide.
    const Case cases[] = {
        {"manual gain", true, false, false, true, false, true, true, true},
        {"device AGC", true, false, true, true, true, false, true, true},
        {"HDR", true, true, true, false, false, false, true, false},
        {"no exclusive control", false, false, false, false, false, false, false, true},
    };
    auto* agcSwitch = Device().findChildren<ToggleSwitch*>().value(0);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        // All three values are set for every row, so no state leaks from the row before.
        controller.SetHaveExclusiveControl(row.Exclusive);
        controller.SetHdrModeActive(row.Hdr);
        controller.SetDeviceAgcEnable(row.Agc);
        EXPECT_EQ(agcSwitch->isEnabled(), row.AgcSwitch);
        EXPECT_EQ(agcButton->isEnabled(), row.AgcButton);
        EXPECT_EQ(ifGain->isEnabled(), row.IfGain);
        EXPECT_EQ(rfGain->isEnabled(), row.RfGain);
        EXPECT_EQ(ifGainReadOut->isVisible(), row.ReadOutShown);
        EXPECT_TRUE(ifGain->isVisible());
    }

    // Switch rows show with their capability; only Diversity works without exclusive control.
    controller.SetHasBiasT(false);
    controller.SetSupportsDiversity(true);
    EXPECT_FALSE(RowLabel(Device(), "Bias-T")->isVisible());
    EXPECT_TRUE(RowLabel(Device(), "Diversity")->isVisible());
    // The last case left exclusive control off, and the count relies on it. Hidden switches are
    // counted too, so a row without its capability must be disabled as well as hidden.
    int enabledSwitches = 0;
    for (ToggleSwitch* toggle : Device().findChildren<ToggleSwitch*>())
        enabledSwitches += toggle->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabledSwitches, 1);

    // Both gain sliders run from their maximum at the left to their minimum at the right.
    EXPECT_TRUE(ifGain->invertedAppearance());
    EXPECT_TRUE(rfGain->invertedAppearance());

    // Closing the pop-up hides the lists.
    Bar().DeviceSettingsButton()->setChecked(false);
    // isHidden() is true only when the list itself was hidden, whereas !isVisible() would already
    // hold because its pop-up is closed.
    EXPECT_TRUE(sampleRates->isHidden());
}

// Each row of the two pop-ups stands apart from the next: switches and sliders are shorter than the rows
// they sit in.
TEST_F(PopupsTest, TheRowsOfTheDeviceAndAgcPopupsDoNotTouch)
{
    // Turning on every capability here brings its row into view, so that it is measured with the
    // others.
    controller.SetHasBiasT(true);
    controller.SetHasDabNotch(true);
    controller.SetHasRfNotch(true);
    controller.SetHasRefClkOutput(true);
    controller.SetSupportsDiversity(true);
    controller.SetSupportsPpmCorrection(true);
    controller.SetDeviceAgcEnable(true);
    Show();
    QTest::mouseClick(Bar().DeviceSettingsButton(), Qt::LeftButton);
    QTest::mouseClick(Device().AgcSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(Agc().IsOpen());
    for (Popup* popup : {static_cast<Popup*>(&Device()), static_cast<Popup*>(&Agc())}) {
        SCOPED_TRACE(popup->objectName().toStdString());
        // The controls of the second column, top to bottom.
        QList<QRect> controls;
        for (QWidget* widget : popup->findChildren<QWidget*>()) {
            // Only the input widgets count; labels are left out because they share a row with a
            // control and would look like overlapping rows.
            const bool control = qobject_cast<ToggleSwitch*>(widget) || qobject_cast<Slider*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) || qobject_cast<NumberBox*>(widget);
            if (control && widget->isVisible())
                controls.append(QRect(widget->mapTo(popup, QPoint(0, 0)), widget->size()));
        }
        // findChildren returns the order of the object tree, not the order on screen, and the
        // comparison of neighbours needs the latter.
        std::sort(controls.begin(), controls.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        // Guards the loop below, which would pass without checking anything on an empty list.
        ASSERT_GE(controls.size(), 5);
        // A difference of 4 means three free pixel rows: with a bottom at 29 and the next top at
        // 33, rows 30 to 32 are empty.
        for (int i = 1; i < controls.size(); ++i)
            EXPECT_GE(controls[i].top() - controls[i - 1].bottom(), 4) << "rows " << i - 1 << " and " << i;
    }
}

TEST_F(PopupsTest, PpmCorrectionTakesOnlyNumbersInRange)
{
    controller.SetSupportsPpmCorrection(true);
    controller.SetDevicePpmCorrection(1.5);
    NumberBox* box = Device().findChild<NumberBox*>();
    auto* calibrate = Named<QPushButton>(Device(), "AutoPpmCalibration");
    EXPECT_EQ(box->text(), "1.500");

    struct Case
    {
        const char* Typed;
        double Stored;
        const char* Shown;
    };
    // The rows build on each other, because refused input falls back to the last stored value.
    // After "1e2" stores 100, the out-of-range "1001" is refused and not clamped, and "1,000" and
    // "abc" leave 100 as well. Spaces around a number are accepted.
    const Case cases[] = {{" -12.25 ", -12.25, "-12.250"}, {"1e2", 100.0, "100.000"}, {"1001", 100.0, "100.000"},
                          {"1,000", 100.0, "100.000"},     {"abc", 100.0, "100.000"}, {"", 0.0, "0.000"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Typed);
        box->setText(QString::fromLatin1(row.Typed));
        // setText does not count as finished editing, so the signal that commits the text is sent
        // by hand.
        emit box->editingFinished();
        EXPECT_EQ(controller.DevicePpmCorrection(), row.Stored);
        EXPECT_EQ(box->text(), row.Shown);
    }

    // Calibration needs SAM and no run pending.
    controller.SetDemodulator(ITessaroBackend::Demodulator::AM);
    EXPECT_FALSE(calibrate->isEnabled());
    controller.SetDemodulator(ITessaroBackend::Demodulator::SAM);
    EXPECT_TRUE(calibrate->isEnabled());
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(PopupsTest, NetworkPopupShowsStatisticsOnlyWhenSupported)
{
    NetworkInformationPopup* network = Bar().NetworkPopup();
    controller.SetSupportsRemoteInformation(true);
    controller.SetRemoteEthernetLinkSpeed(1000);
    controller.SetRemoteWifiRssi(-61);
    controller.SetNetworkBitrate(12500);
    Show();
    EXPECT_TRUE(Bar().NetworkInformationButton()->isEnabled());
    QTest::mouseClick(Bar().NetworkInformationButton(), Qt::LeftButton);
    // A row that does not exist and a row that is hidden both give false.
    const auto shown = [&](const char* text) {
        QLabel* label = RowLabel(*network, QString::fromLatin1(text));
        return label != nullptr && label->isVisible();
    };
    EXPECT_TRUE(shown("Queue Position"));
    EXPECT_FALSE(shown("Bandwidth"));
    EXPECT_FALSE(shown("Round-Trip"));
    // The pop-up is already open, so the rows must appear without opening it again.
    controller.SetSupportsNetworkStatistics(true);
    EXPECT_TRUE(shown("Bandwidth"));
    EXPECT_TRUE(shown("Round-Trip"));
    // These look for the value anywhere in the pop-up and do not tie it to its row. The bit rate
    // of 12500 reads "12" with the unit "Mbps", so 12.5 does not become 13.
    EXPECT_NE(RowLabel(*network, "1000"), nullptr);
    EXPECT_NE(RowLabel(*network, "-61"), nullptr);
    EXPECT_NE(RowLabel(*network, "12"), nullptr);
    EXPECT_NE(RowLabel(*network, "Mbps"), nullptr);
    EXPECT_NE(RowLabel(*network, "<1"), nullptr);
}

TEST_F(PopupsTest, DisplayPopupPairsTheWaterfallSlidersCrosswise)
{
    // Both start at 50, so the checks can tell which of the two a slider moved.
    controller.SetDisplayWaterfallGain(50);
    controller.SetDisplayWaterfallContrast(50);
    Show();
    DisplaySettingsPopup* display = Bar().DisplayPopup();
    // The names are crossed on purpose: the slider named for the gain writes the contrast and
    // leaves the gain at 50, then the one named for the contrast writes 30 to the gain.
    auto* gainSlider = Named<Slider>(*display, "WaterfallGainSlider");
    gainSlider->setValue(80);
    EXPECT_EQ(controller.DisplayWaterfallContrast(), 80u);
    EXPECT_EQ(controller.DisplayWaterfallGain(), 50u);
    Named<Slider>(*display, "WaterfallContrastSlider")->setValue(30);
    EXPECT_EQ(controller.DisplayWaterfallGain(), 30u);

    // The level sliders keep the reference above the base; a value text keeps its minus sign.
    auto* reference = Named<Slider>(*display, "RefLevelSlider");
    auto* base = Named<Slider>(*display, "BottomLevelSlider");
    // The two ranges meet at -80, so whatever the user picks, the reference cannot fall below the
    // base.
    EXPECT_EQ(reference->minimum(), -80);
    EXPECT_EQ(base->maximum(), -80);
    controller.SetDisplayBottomLevel(-80);
    EXPECT_NE(RowLabel(*display, "-80"), nullptr);

    // The lists show only while the pop-up is open; a virtual receiver's panel has no FFT rows.
    auto* sizes = display->findChildren<QComboBox*>().value(0);
    // The pop-up is still closed, so isVisible() would be false in any case; isVisibleTo() asks
    // whether the list would show if the pop-up did.
    EXPECT_FALSE(sizes->isVisibleTo(display));
    QTest::mouseClick(Bar().DisplaySettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(sizes->isVisible());
    // A missing capability here disables the list but keeps its row, unlike the virtual receiver
    // below, whose row goes away.
    controller.SetCanSetDisplayFftSize(false);
    EXPECT_FALSE(sizes->isEnabled());

    VirtualReceiverPane vrx(services);
    view->SetDataContext(&vrx.pane);
    EXPECT_FALSE(sizes->isVisible());
    EXPECT_FALSE(RowLabel(*display, "FFT Rate")->isVisible());
    EXPECT_TRUE(RowLabel(*display, "Ref. Level")->isVisible());
    // vrx ends with this test while the view lives on in the fixture, so the view must let go of
    // the pane first. The "Ref. Level" check before it proves that the pop-up was still open and
    // only the FFT rows had gone.
    view->SetDataContext(nullptr);
}

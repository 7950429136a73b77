/*
 * Checks the sidebar of the main view: which rows show or are enabled, how values pass between
 * widgets and controller, and how the column lays out, scrolls, paints and takes focus. Tests find
 * a row through its label text and then act on the control beside it, so a changed caption breaks
 * them. Rows inside a closed section are not visible, so a test that looks at visibility or
 * geometry first opens the sections and calls Show(). Band buttons and keypad keys are pressed
 * through the push button inside their template, and the outcome is read from the controller.
 */
#include "Controls/ButtonControl.h"
#include "Controls/PushButtonControl.h"
#include "Controls/StackPanel.h"
#include "PanelTestSupport.h"
#include "Themes/Expander.h"
#include "Themes/FocusFrame.h"
#include "Themes/ToggleSwitch.h"
#include "Views/AgcSquelchSectionView.h"
#include "Views/AudioSectionView.h"
#include "Views/BandControlView.h"
#include "Views/BandsKeypadSectionView.h"
#include "Views/ControlSectionView.h"
#include "Views/DeviceSectionView.h"
#include "Views/FrequencyView.h"
#include "Views/OptionsSectionView.h"
#include "Views/ReceiverToolBar.h"
#include "Views/SidebarForm.h"
#include "Views/Slider.h"
#include "support/ShownWidgets.h"
#include "support/TestEvents.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/FrequencyViewModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <functional>

namespace {

class SidebarTest : public PanelTest
{
protected:
    // The base fixture is built first, so services and controller are ready here. The device
    // section needs its preference, which is turned on so that tests find the section without
    // further setup.
    SidebarTest()
    {
        services.settings.SetShowSidebarDeviceControls(true);
        controller.SetSidebarIsVisible(true);
        controller.SetDeviceCenterFrequency(7100000);
        controller.SetDeviceTunedFrequency(7100000);
    }

    // The row control beside a label of this text in a section, or null.
    template <typename T> T* ControlOf(QWidget& section, const char* label)
    {
        // A label with the right text but no control of the wanted type beside it, such as a
        // heading, is passed over and the search goes on. If nothing fits, the failure is recorded
        // and null returned; the test itself continues.
        for (QLabel* found : section.findChildren<QLabel*>()) {
            if (found->text() != QLatin1String(label))
                continue;
            if (T* control = found->parentWidget()->findChild<T*>())
                return control;
        }
        ADD_FAILURE() << "no row " << label;
        return nullptr;
    }
    bool RowShown(QWidget& section, const char* label)
    {
        // Only the first label with this text decides. An unknown text gives false, the same as a
        // hidden row, so a negative check should be paired with a positive one on the same
        // section.
        for (QLabel* found : section.findChildren<QLabel*>())
            if (found->text() == QLatin1String(label))
                return found->isVisible();
        return false;
    }
    void OpenAll()
    {
        // The first Expander found in each section is taken as its frame. Opening works before
        // Show() as well as after it.
        for (QWidget* section :
             std::initializer_list<QWidget*>{view->DeviceSection(), view->ControlSection(), view->AgcSquelchSection(),
                                             view->AudioSection(), view->BandsKeypadSection(), view->OptionsSection()})
            section->findChild<Expander*>()->SetIsExpanded(true);
    }
    BandControlView& Bands() { return *view->BandsKeypadSection()->Bands(); }
    FrequencyView& Keypad() { return *view->BandsKeypadSection()->Keypad(); }
};

} // namespace

TEST_F(SidebarTest, AVirtualReceiversPanelHasNoDeviceSectionNoBlankerAndNoBandsTab)
{
    OpenAll();
    Show();
    EXPECT_TRUE(view->DeviceSection()->isVisible());
    EXPECT_TRUE(RowShown(*view->AgcSquelchSection(), "W. Noise Blanker"));
    // Tab 0 holds the band buttons and tab 1 the keypad.
    EXPECT_EQ(view->BandsKeypadSection()->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(view->BandsKeypadSection()->Tabs()->isTabVisible(0));

    // Without the preference the device panel has no "Device" section either.
    services.settings.SetShowSidebarDeviceControls(false);
    EXPECT_FALSE(view->DeviceSection()->isVisible());
    services.settings.SetShowSidebarDeviceControls(true);

    VirtualReceiverPane vrx(services);
    view->SetDataContext(&vrx.pane);
    // Opened again, because the new pane may bring its own open or closed state for each section.
    OpenAll();
    EXPECT_FALSE(view->DeviceSection()->isVisible());
    EXPECT_FALSE(RowShown(*view->AgcSquelchSection(), "W. Noise Blanker"));
    EXPECT_FALSE(RowShown(*view->AgcSquelchSection(), "NB. Threshold"));
    // This row is the control for the two before it: since it shows, the section is open and the
    // blanker rows are hidden for their own sake.
    EXPECT_TRUE(RowShown(*view->AgcSquelchSection(), "Sql. Threshold"));
    QTabWidget* tabs = view->BandsKeypadSection()->Tabs();
    EXPECT_FALSE(tabs->isTabVisible(0));
    // The current tab was the one that has just been hidden, so the selection must have moved on
    // to the keypad.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->height(), BandsKeypadSectionView::TabsHeight);
    // The view outlives vrx, so it has to drop the pane before the local is destroyed.
    view->SetDataContext(nullptr);
}

TEST_F(SidebarTest, AStoppedReceiverLeavesOnlyTheAudioDeviceUsable)
{
    controller.SetAudioDevices({"Speakers", "Headphones"});
    // The index counts from zero, so 1 picks "Headphones", which the list and its tool tip must
    // still show after the stop.
    controller.SetAudioDeviceIndex(1);
    OpenAll();
    Show();
    controller.SetStarted(false);
    int enabled = 0;
    for (QWidget* section : std::initializer_list<QWidget*>{view->ControlSection(), view->AgcSquelchSection(),
                                                            view->AudioSection(), view->OptionsSection()}) {
        for (QWidget* control : section->findChildren<QWidget*>()) {
            // Only lists, switches and sliders count as settings; labels and containers may stay
            // enabled. The device section is not part of this count.
            if (qobject_cast<QComboBox*>(control) == nullptr && qobject_cast<ToggleSwitch*>(control) == nullptr &&
                qobject_cast<Slider*>(control) == nullptr)
                continue;
            enabled += control->isEnabled() ? 1 : 0;
        }
    }
    // The total of one and the next check on the device list together prove that nothing else
    // stayed usable, without naming every control.
    EXPECT_EQ(enabled, 1);
    QComboBox* devices = view->AudioSection()->DeviceList();
    EXPECT_TRUE(devices->isEnabled());
    EXPECT_EQ(devices->currentText(), "Headphones");
    EXPECT_EQ(devices->toolTip(), "Headphones");
    // The band selector and the keys follow the receiver.
    EXPECT_FALSE(Bands().Groups()->isEnabled());
    EXPECT_FALSE(Keypad().Key(0)->isEnabled());
}

TEST_F(SidebarTest, RowsFollowTheirConditions)
{
    OpenAll();
    Show();
    QWidget& agc = *view->AgcSquelchSection();
    struct Case
    {
        ITessaroBackend::Demodulator Demodulator;
        bool AgcOn;
        bool Agc, Profile, Threshold;
    };
    // In NFM and WFM the AGC is set on and still all three controls are locked, so the demodulator
    // outweighs the setting. In AM with the AGC off just the switch works; turning it on frees the
    // profile and the threshold.
    const Case cases[] = {
        {ITessaroBackend::Demodulator::NFM, true, false, false, false},
        {ITessaroBackend::Demodulator::WFM, true, false, false, false},
        {ITessaroBackend::Demodulator::AM, false, true, false, false},
        {ITessaroBackend::Demodulator::AM, true, true, true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.Demodulator));
        controller.SetDemodulator(row.Demodulator);
        controller.SetAgcEnabled(row.AgcOn);
        EXPECT_EQ(ControlOf<ToggleSwitch>(agc, "AGC")->isEnabled(), row.Agc);
        EXPECT_EQ(ControlOf<QComboBox>(agc, "AGC Profile")->isEnabled(), row.Profile);
        EXPECT_EQ(ControlOf<Slider>(agc, "AGC Threshold")->isEnabled(), row.Threshold);
    }

    // Step size and snap need stepping on; the threshold needs peak detection.
    QWidget& control = *view->ControlSection();
    controller.SetTuningStepEnabled(false);
    // The switch itself must stay usable, or stepping could not be turned on again.
    EXPECT_TRUE(ControlOf<ToggleSwitch>(control, "Tuning Step")->isEnabled());
    EXPECT_FALSE(ControlOf<QComboBox>(control, "Tuning Step Size")->isEnabled());
    EXPECT_FALSE(ControlOf<ToggleSwitch>(control, "Step Snap")->isEnabled());
    controller.SetPeakDetectionEnable(false);
    EXPECT_FALSE(ControlOf<Slider>(*view->OptionsSection(), "Peak Threshold")->isEnabled());

    // One antenna: no antenna row; the RF gain runs from its maximum at the left.
    QWidget& device = *view->DeviceSection();
    EXPECT_TRUE(RowShown(device, "Antenna"));
    controller.SetHasMultipleAntennas(false);
    EXPECT_FALSE(RowShown(device, "Antenna"));
    // The new maximum must reach the slider before the action below, which then stores 9. Inverted
    // appearance changes only the side on which the maximum is drawn: SliderToMaximum still means
    // the highest number.
    controller.SetLnaStateMax(9);
    Slider* rfGain = ControlOf<Slider>(device, "RF Gain");
    rfGain->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(controller.LnaState(), 9u);
    EXPECT_TRUE(rfGain->invertedAppearance());
    controller.SetHaveExclusiveControl(false);
    EXPECT_FALSE(rfGain->isEnabled());
}

TEST_F(SidebarTest, SliderRangesAreTheLayouts)
{
    struct Case
    {
        QWidget* Section;
        const char* Label;
        int Minimum, Maximum;
    };
    // The table holds sections, not sliders, so it can be built before the AGC limits are set;
    // each slider is looked up inside the loop.
    const Case cases[] = {
        {view->AgcSquelchSection(), "AGC Threshold", 20, 120}, {view->AgcSquelchSection(), "Sql. Threshold", -150, 0},
        {view->AgcSquelchSection(), "NB. Threshold", 0, 200},  {view->AudioSection(), "AM Low Cut", 10, 1000},
        {view->AudioSection(), "SSB Low Cut", 10, 1000},       {view->AudioSection(), "NFM Low Cut", 10, 1000},
        {view->AudioSection(), "CW Shift Offset", 300, 1500},  {view->AudioSection(), "WFM Low Cut", 30, 1000},
        {view->AudioSection(), "WFM High Cut", 10000, 15000},  {view->OptionsSection(), "Peak Threshold", 1, 100},
    };
    // The range of the AGC threshold comes from the controller, so it is set to what the first row
    // expects.
    controller.SetAgcRefLevelMin(20);
    controller.SetAgcRefLevelMax(120);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Label);
        Slider* slider = ControlOf<Slider>(*row.Section, row.Label);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->minimum(), row.Minimum);
        EXPECT_EQ(slider->maximum(), row.Maximum);
    }
    Slider* squelch = ControlOf<Slider>(*view->AgcSquelchSection(), "Sql. Threshold");
    EXPECT_EQ(squelch->singleStep(), 1);
    squelch->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(controller.SquelchThreshold(), -150.0f);
    // The slider and its read-out share a parent of their own, so the first label found there is
    // the value and not the caption of the row.
    EXPECT_NE(squelch->parentWidget()->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(squelch->parentWidget()->findChild<QLabel*>()->text(), "-150");
}

TEST_F(SidebarTest, EveryRowFitsInsideTheScrolledColumn)
{
    // The long device and antenna names stress the layout: a list that grew with its widest entry
    // would push its row out of the column.
    controller.SetAudioDevices({"Speakers", "Built-in Audio Analog Stereo on the second sound card of this machine"});
    controller.SetAvailableAntennas({"Antenna A", "Antenna B (high impedance, bias-T capable)"});
    controller.SetGain(53.0);
    // The widest keypad read-out, on the page behind the band buttons.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    pane->Keypad()->KeypadOneCommand()->Execute();
    // A one and six nines make 1999999; the keypad counts in kHz, so the read-out shows
    // 1,999,999,000 Hz.
    for (int key = 0; key < 6; ++key)
        pane->Keypad()->KeypadNineCommand()->Execute();
    QLocale::setDefault(previous);
    EXPECT_EQ(Keypad().ReadOut()->text(), "1,999,999,000 Hz");
    OpenAll();
    // With every section open, 700 pixels are too few for the column. The scroll bar this forces
    // takes width from the rows, which is the tight case wanted here.
    window.resize(1600, 700);
    Show();
    auto* scroller = view->findChild<QScrollArea*>(QStringLiteral("renderingParamsPanelScrollViewer"));
    ASSERT_NE(scroller, nullptr);
    QWidget* viewport = scroller->viewport();
    ASSERT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_LE(viewport->width() + scroller->verticalScrollBar()->width(), MainRadioView::SidebarWidth);

    int checked = 0;
    for (QWidget* widget : view->SidebarSections()->findChildren<QWidget*>()) {
        // What scrolls inside the band buttons' own area is that area's matter.
        QWidget* ancestor = widget->parentWidget();
        // Climbs to the nearest scroll area above the widget. Only widgets that belong directly to
        // the sidebar's own scroller are measured.
        while (ancestor != nullptr && qobject_cast<QScrollArea*>(ancestor) == nullptr)
            ancestor = ancestor->parentWidget();
        // Windows are skipped, such as the drop-down of a list, because their position has nothing
        // to do with the column.
        if (ancestor != scroller || !widget->isVisible() || widget->isWindow())
            continue;
        const QRect inViewport(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        // QRect::right() is the last column inside the rectangle, so a row that fills a 300 pixel
        // viewport ends at 299.
        EXPECT_LE(inViewport.right(), viewport->width() - 1)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        EXPECT_GE(inViewport.left(), 0);
        ++checked;
    }
    // Shows that the filters above did not skip nearly everything, which would let the loop pass
    // unnoticed.
    EXPECT_GT(checked, 100);

    // The labels and value columns keep their widths.
    for (const char* label :
         {"System Gain", "Mode", "AGC Threshold", "Audio Device", "WFM High Cut", "Spectrum Gradient"}) {
        SCOPED_TRACE(label);
        // The same caption may occur in more than one section, so each match is measured and not
        // just the first.
        for (QLabel* found : view->SidebarSections()->findChildren<QLabel*>()) {
            if (found->text() == QLatin1String(label)) {
                EXPECT_EQ(found->width(), SidebarForm::LabelWidth);
            }
        }
    }
    struct Column
    {
        QWidget* Section;
        const char* Label;
        int Width;
    };
    // The value columns differ from row to row, so each is checked on its own; a read-out that
    // resized with its text would move the end of the slider beside it.
    for (const Column& column :
         {Column{view->AgcSquelchSection(), "Sql. Threshold", 40}, Column{view->AudioSection(), "AM Low Cut", 50},
          Column{view->AudioSection(), "WFM High Cut", 70}, Column{view->OptionsSection(), "Peak Threshold", 50}}) {
        SCOPED_TRACE(column.Label);
        Slider* slider = ControlOf<Slider>(*column.Section, column.Label);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->parentWidget()->findChild<QLabel*>()->width(), column.Width);
    }
}

TEST_F(SidebarTest, SectionsOpenAndCloseWithTheirStoredState)
{
    Expander* audio = view->AudioSection()->Frame();
    // Tests both directions on one section: the stored state closes the frame, then opening the
    // frame updates the stored state.
    controller.SetAudioExpanderOpen(false);
    EXPECT_FALSE(audio->IsExpanded());
    audio->SetIsExpanded(true);
    EXPECT_TRUE(controller.AudioExpanderOpen());
    // A stop and a start leave it; a panel built again on the stored state opens it again.
    controller.SetStarted(false);
    controller.SetStarted(true);
    EXPECT_TRUE(audio->IsExpanded());
    controller.SetOptionsExpanderOpen(true);
    controller.SetControlExpanderOpen(false);
    // A second view on the same pane starts from the stored states alone. Audio was opened through
    // its frame, the other two through the controller, and the closed one shows that the new view
    // does not simply open everything.
    MainRadioView again(pane.get());
    EXPECT_TRUE(again.AudioSection()->Frame()->IsExpanded());
    EXPECT_TRUE(again.OptionsSection()->Frame()->IsExpanded());
    EXPECT_FALSE(again.ControlSection()->Frame()->IsExpanded());
}

TEST_F(SidebarTest, TheBandButtonsFrameABandOnAClick)
{
    view->BandsKeypadSection()->Frame()->SetIsExpanded(true);
    Show();
    BandControlView& bands = Bands();
    ASSERT_EQ(bands.ViewModel(), pane->BandControl());
    EXPECT_EQ(bands.Groups()->currentText(), "Ham Bands Low");
    // There are 15 places for buttons; the first group needs ten, and the rest must be hidden.
    int shown = 0;
    for (int n = 0; n < 15; ++n)
        shown += bands.Button(n)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 10);

    // Setting a button from the model runs nothing.
    controller.Calls.clear();
    // A checked state coming from the model must not act like a click, or restoring the state of a
    // button would retune the receiver.
    pane->BandControl()->SetButtonChecked(5, true);
    EXPECT_TRUE(bands.Button(5)->ButtonChecked());
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());
    pane->BandControl()->SetButtonChecked(5, false);

    ButtonControl* twenty = bands.Button(7);
    ASSERT_EQ(twenty->ButtonText(), "20m");
    // ButtonControl wraps the real push button in its template, and that inner widget is the one
    // that takes the mouse.
    QWidget* toggle = twenty->TemplateRoot()->findChild<QPushButton*>();
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The 20 m band runs from 14000000 to 14350000 Hz, so its middle is 14175000 and its width
    // 350000. The frame is 385000 wide, the band plus a tenth, and starts half of that, 192500,
    // below the centre.
    EXPECT_EQ(controller.DeviceSampleRate(), 1000000.0);
    EXPECT_EQ(controller.DeviceCenterFrequency(), 14175000u);
    EXPECT_TRUE(controller.Calls.contains("SetDisplayPrescale(-192500, 385000)"))
        << controller.Calls.join(',').toStdString();
    // Exactly one button may be checked, so the other places are tested too.
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(bands.Button(n)->ButtonChecked(), n == 7) << n;

    // The second click on the same button takes the frame off and moves the sample rate from
    // 1000000 to 2000000.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());
    EXPECT_EQ(controller.DeviceSampleRate(), 2000000.0);
    EXPECT_FALSE(twenty->ButtonChecked());

    // Broadcast bands fill every place.
    bands.Groups()->setCurrentIndex(2);
    EXPECT_EQ(controller.SelectedBandGroupIndex(), 2);
    for (int n = 0; n < 15; ++n)
        EXPECT_TRUE(bands.Button(n)->isVisible()) << n;
}

TEST_F(SidebarTest, ABandFramedBeforeTheTabWasShownShowsChecked)
{
    // Group 0 is the one that holds "40m", at place 5. The band is framed through the view model
    // while the section is still closed, so the button has to pick up its checked state when it
    // appears, not from a change signal.
    controller.SetSelectedBandGroupIndex(0);
    pane->BandControl()->FrameBandCommand()->Execute(QStringLiteral("40m"));
    view->BandsKeypadSection()->Frame()->SetIsExpanded(true);
    Show();
    ASSERT_EQ(Bands().Button(5)->ButtonText(), "40m");
    EXPECT_TRUE(Bands().Button(5)->ButtonChecked());
    // Shown again: the same view model.
    view->BandsKeypadSection()->Tabs()->setCurrentIndex(1);
    view->BandsKeypadSection()->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(Bands().ViewModel(), pane->BandControl());
}

TEST_F(SidebarTest, AStoredGroupOutsideTheListShowsTheFirst)
{
    // One value lies below the list and one beyond it.
    for (const std::int32_t group : {-1, 7}) {
        SCOPED_TRACE(group);
        controller.SetSelectedBandGroupIndex(group);
        view->BandsKeypadSection()->Frame()->SetIsExpanded(true);
        Show();
        EXPECT_EQ(Bands().Groups()->currentIndex(), 0);
        // The list falls back to its first entry for display only. Were that selection written
        // back, merely opening the section would overwrite the stored group.
        EXPECT_EQ(controller.SelectedBandGroupIndex(), group);
    }
}

TEST_F(SidebarTest, TheKeypadTypesAndTunes)
{
    // The expected texts use commas between thousands, so the default locale is switched for this
    // test and put back at its end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    view->BandsKeypadSection()->Frame()->SetIsExpanded(true);
    Show();
    view->BandsKeypadSection()->Tabs()->setCurrentIndex(1);
    FrequencyView& keypad = Keypad();
    ASSERT_EQ(keypad.ViewModel(), pane->Keypad());
    EXPECT_EQ(keypad.ReadOut()->text(), "0 Hz");
    // A failed ASSERT inside the lambda leaves only the lambda; the test goes on with the next
    // key.
    const auto press = [&keypad](int index) {
        QWidget* button = keypad.Key(index)->TemplateRoot()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // 1 4 5 0 0: keys 0, 3, 4, 10, 10.
    for (const int key : {0, 3, 4, 10, 10})
        press(key);
    // The digits typed make 14500, read as kHz, so the read-out shows 14,500,000 Hz.
    EXPECT_EQ(keypad.ReadOut()->text(), "14,500,000 Hz");
    press(11); // Enter
    EXPECT_EQ(controller.DeviceTunedFrequency(), 14500000u);
    // Enter tunes and also empties the entry, so the next digits start a new number.
    EXPECT_EQ(keypad.ReadOut()->text(), "0 Hz");

    press(2);  // 3
    press(4);  // 5
    press(14); // Clear
    // The entry 35 was cleared without Enter, so the tuning must still be at the earlier value.
    EXPECT_EQ(controller.DeviceTunedFrequency(), 14500000u);
    // The function keys are sea green.
    EXPECT_EQ(keypad.Key(14)->Background().color(), QColor(0x2E, 0x8B, 0x57));
    EXPECT_EQ(keypad.Key(1)->Background().color() == QColor(0x2E, 0x8B, 0x57), false);
    QLocale::setDefault(previous);
}

// The sidebar is a scrolled column: a wheel turned over its lists and sliders scrolls it and changes no
// setting, until the user gives the control the focus.
TEST_F(SidebarTest, TheWheelOverTheSidebarScrollsItAndChangesNoSetting)
{
    // A start value well inside the range of 10 to 1000 lets the slider move either way, so an
    // unchanged 50 means that the wheel was really ignored.
    controller.SetAmLowCutFrequency(50);
    OpenAll();
    window.resize(1600, 700);
    Show();
    QScrollBar* scroll = view->SidebarScrollViewer()->verticalScrollBar();
    // Without something to scroll, the checks on the scroll position would mean nothing.
    ASSERT_GT(scroll->maximum(), 0);
    QComboBox* mode = ControlOf<QComboBox>(*view->ControlSection(), "Mode");
    Slider* lowCut = ControlOf<Slider>(*view->AudioSection(), "AM Low Cut");
    QComboBox* devices = view->ToolBar()->DeviceList();
    ASSERT_TRUE(mode && lowCut && devices);
    const auto wheel = [](QWidget* over, int notches) {
        const QPointF at = QRectF(over->rect()).center();
        // One wheel notch is 120 units, and a negative angle scrolls down, so 5 notches send -600.
        // sendEvent delivers at once, so the results can be read without waiting. A control that
        // ignores the event lets it travel up through its parents to the scroll area.
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    };
    const auto demodulator = controller.Demodulator();
    const int deviceIndex = devices->currentIndex();

    wheel(mode, 1);
    EXPECT_EQ(controller.Demodulator(), demodulator);
    const int afterMode = scroll->value();
    EXPECT_GT(afterMode, 0);
    wheel(lowCut, 5);
    EXPECT_EQ(controller.AmLowCutFrequency(), 50u);
    EXPECT_GT(scroll->value(), afterMode);
    // The tool bar's list is not in the scrolled column, but it must ignore the wheel as well.
    wheel(devices, 1);
    EXPECT_EQ(devices->currentIndex(), deviceIndex);

    // Clicked or tabbed to, the control takes the wheel.
    lowCut->setFocus(Qt::TabFocusReason);
    // Read only after the focus has moved, because giving a control the focus may scroll it into
    // view.
    const int scrolled = scroll->value();
    wheel(lowCut, 5);
    EXPECT_NE(controller.AmLowCutFrequency(), 50u);
    EXPECT_EQ(scroll->value(), scrolled);
}

namespace {

// The area of every paint a widget gets.
class PaintedArea : public QObject
{
public:
    // Grows with each paint event, so several partial repaints add up to one region.
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on to the widget, which must still paint itself.
        return false;
    }
};

} // namespace

// A read-out draws a value wider than its column into its inner spacing; a narrower value that follows
// repaints all of that, or stale digits stay beside it ("0|0" after dragging -100 to 0).
TEST_F(SidebarTest, AReadOutRepaintsAllItDrewWhenItsTextChanges)
{
    controller.SetSquelchEnabled(true);
    controller.SetSquelchThreshold(-100.0f);
    view->AgcSquelchSection()->findChild<Expander*>()->SetIsExpanded(true);
    Show();
    Slider* slider = ControlOf<Slider>(*view->AgcSquelchSection(), "Sql. Threshold");
    ASSERT_NE(slider, nullptr);
    QLabel* value = slider->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->text(), "-100");
    // The column is 40 pixels wide, and 10 pixels of spacing on each side leave 20 for the text. A
    // font narrow enough to fit "-100" there would never draw into the spacing and would make the
    // test pointless.
    ASSERT_GT(value->fontMetrics().horizontalAdvance(value->text()), value->width() - 2 * 10)
        << "the case needs a value wider than the area inside the 10 px spacing";
    // Lets the paints from showing the window finish before the filter is installed; a full first
    // paint would otherwise hide a partial one later.
    QApplication::processEvents();

    PaintedArea painted;
    value->installEventFilter(&painted);
    controller.SetSquelchThreshold(0.0f);
    ASSERT_EQ(value->text(), "0");
    // Changing the text only schedules a repaint, so the event loop has to run before there is a
    // region to check.
    ASSERT_TRUE(TestEvents::WaitFor([&] { return !painted.Painted.isEmpty(); }));
    // What is left after subtracting the painted region was missed. If only x 10 to 29 of a 40
    // pixel label were painted, the strips 0 to 9 and 30 to 39 would remain, and their bounding
    // box would report 0..39.
    const QRect missed = (QRegion(value->rect()) - painted.Painted).boundingRect();
    EXPECT_TRUE(missed.isEmpty()) << "not repainted: x " << missed.x() << ".." << missed.right() << ", y " << missed.y()
                                  << ".." << missed.bottom();
}

// Tabbing through the sidebar frames each stop (section headers, switches, lists and sliders) in the
// theme's focus frame, inside the scrolled column.
TEST_F(SidebarTest, EachTabStopOfTheSidebarShowsTheFocusFrame)
{
    OpenAll();
    Show();
    ExpanderHeader* first = view->ControlSection()->Frame()->Header();
    // The reason says that the focus came from the Tab key, as it does for the later stops.
    first->setFocus(Qt::TabFocusReason);
    QSet<QString> kinds;
    // Twelve stops are enough to meet the kinds checked at the end; the loop ends sooner if the
    // focus leaves the sidebar.
    for (int stop = 0; stop < 12; ++stop) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (!view->SidebarSections()->isAncestorOf(focused))
            break;
        SCOPED_TRACE(focused->metaObject()->className());
        // Lets pending layout and scrolling settle, so that the frame and the control are measured
        // in their final places.
        QApplication::processEvents();
        auto* frame = view->findChild<FocusFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->Control(), focused);
        // As a child of the viewport the frame moves with the rows and is cut off at the edge of
        // the column.
        EXPECT_EQ(frame->parentWidget(), view->SidebarScrollViewer()->viewport());
        const QRect around(focused->mapTo(frame->parentWidget(), QPoint(0, 0)), focused->size());
        // The frame stands outside the control by the same margin on all four sides, measured in
        // the coordinates of the frame's parent.
        EXPECT_EQ(frame->geometry(),
                  around.adjusted(-FocusFrame::Margin, -FocusFrame::Margin, FocusFrame::Margin, FocusFrame::Margin));
        kinds.insert(QString::fromLatin1(focused->metaObject()->className()));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Proves that the walk really passed each of these kinds; sliders are not demanded, since
    // twelve stops may end before one.
    EXPECT_TRUE(kinds.contains("ExpanderHeader"));
    EXPECT_TRUE(kinds.contains("ToggleSwitch"));
    EXPECT_TRUE(kinds.contains("QComboBox"));
}
// A read-out the style sheet gives margins of its own still shows its whole value.
TEST_F(SidebarTest, AStyledReadOutShowsItsWholeValue)
{
    OpenAll();
    Show();
    Slider* slider = ControlOf<Slider>(*view->OptionsSection(), "Peak Threshold");
    ASSERT_NE(slider, nullptr);
    QLabel* value = slider->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(value, nullptr);
    ASSERT_FALSE(value->text().isEmpty());
    // The picture is measured by its own size, because on a scaled screen it has more pixels than
    // the label has units.
    const QImage picture = value->grab().toImage();
    const int middle = picture.height() / 2;
    // Counts light pixels, as the digits are light on a dark ground; 150 is on the lightness scale
    // of 0 to 255. The end row is excluded, so the two halves share no row. A value pushed down or
    // cut off by margins would leave one half almost without ink.
    const auto ink = [&](int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y).lightness() > 150 ? 1 : 0;
        return count;
    };
    // The digits reach both above and below the middle of the label.
    EXPECT_GT(ink(0, middle), 3);
    EXPECT_GT(ink(middle, picture.height()), 3);
}

// Every text of the sidebar shows whole, each band group's buttons' too, and the labels of the rows are
// in one font.
TEST_F(SidebarTest, EveryTextOfTheSidebarShowsWholeAndTheRowLabelsInOneFont)
{
    OpenAll();
    window.resize(1600, 700);
    Show();
    // A wrapped label is whole if the height it needs at its width is available. Any other label
    // is judged by the width of its text against the room left inside its margins.
    const auto whole = [](const QLabel* label) {
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        return label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    };
    // The first row label seen sets the font that every later one must match, and it is kept
    // across all band groups.
    QString rowFont;
    for (int group = 0; group < BandControlView::GroupCount; ++group) {
        Bands().Groups()->setCurrentIndex(group);
        // New button texts need a layout pass before their widths mean anything.
        QApplication::processEvents();
        for (QLabel* label : view->SidebarSections()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            EXPECT_TRUE(whole(label)) << label->text().toStdString() << " in " << label->width() << " px";
            // Row captions are recognised by their fixed width; other labels, such as values and
            // button texts, may use a different font.
            if (label->width() != SidebarForm::LabelWidth)
                continue;
            const QString face = ShownFace(label);
            if (rowFont.isEmpty())
                rowFont = face;
            EXPECT_EQ(face, rowFont) << label->text().toStdString();
        }
    }
}

// The scenarios of the receiver panel under a window manager, played with the X server's own pointer
// (xdotool), so that each wheel notch and press takes the road a user's does: the wheel over the
// sidebar while tuning, and two settings pop-ups closed by one press.

#include "DriverSupport.h"
#include "Pointer.h"
#include "ReceiverSteps.h"

#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Themes/ToggleButton.h"
#include "Views/AudioSectionView.h"
#include "Views/BandControlView.h"
#include "Views/BandsKeypadSectionView.h"
#include "Views/ControlSectionView.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "Views/Slider.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

using namespace Driver;

namespace {

// The control in the row of the sidebar labelled `label`.
template <typename T> T* RowControl(QWidget* section, const char* label)
{
    for (QLabel* found : section->findChildren<QLabel*>()) {
        if (found->text() == QLatin1String(label))
            return found->parentWidget()->findChild<T*>();
    }
    return nullptr;
}

QPoint HandleOf(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// The panel with the Test Signal Receiver chosen, started when asked.
MainRadioView* Panel(App& app, bool start)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (panel == nullptr || !ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return nullptr;
    Wait(500);
    if (start) {
        panel->ToolBar()->StartButton()->click();
        Check(WaitFor([&] { return panel->ViewModel() && panel->ViewModel()->Started(); }), "the receiver starts");
        Wait(1000);
    }
    return panel;
}

void SidebarWheel(App& app, const QString& folder)
{
    MainRadioView* panel = Panel(app, false);
    if (panel == nullptr)
        return;
    Check(X({"version"}), "xdotool runs (scripts/setup.sh installs it)");

    // One notch over the closed device list picks no other entry and opens no picker.
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const int device = devices->currentIndex();
    // A picker that opens would hold the driver in its own loop: it is closed from a timer.
    bool pickerOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&pickerOpened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            pickerOpened = true;
            dialog->reject();
        }
    });
    closer.start(200);
    WheelAt(devices, 1);
    Wait(1000);
    closer.stop();
    Check(devices->currentIndex() == device,
          QStringLiteral("the device list keeps its entry, not %1").arg(devices->currentText()));
    Check(!pickerOpened, "no picker opens");
    devices->setCurrentIndex(device);

    panel->ToolBar()->StartButton()->click();
    MainRadioViewModel* vm = panel->ViewModel();
    Check(WaitFor([&] { return vm && vm->Started(); }), "the receiver starts");
    if (!vm || !vm->Started())
        return;
    vm->SetControlExpanderOpen(true);
    vm->SetAgcExpanderOpen(true);
    vm->SetAudioExpanderOpen(true);
    vm->SetOptionsExpanderOpen(true);
    Wait(1000);
    QScrollArea* sidebar = panel->SidebarScrollViewer();
    QScrollBar* scroll = sidebar->verticalScrollBar();
    Check(WaitFor([scroll] { return scroll->maximum() > 0; }, 5000), "the sidebar is taller than its column");
    Screenshot(folder, QStringLiteral("sidebar-before"));

    QComboBox* mode = RowControl<QComboBox>(panel->ControlSection(), "Mode");
    Slider* lowCut = RowControl<Slider>(panel->AudioSection(), "AM Low Cut");
    Check(mode && lowCut, "the sidebar has its Mode and AM Low Cut rows");
    if (!mode || !lowCut)
        return;
    const int demodulator = vm->DemodulatorIndex();
    WheelAt(mode, 1);
    Check(vm->DemodulatorIndex() == demodulator,
          QStringLiteral("one notch over Mode keeps the mode, not %1").arg(mode->currentText()));
    Check(WaitFor([scroll] { return scroll->value() > 0; }, 5000), "one notch over Mode scrolls the sidebar");

    sidebar->ensureWidgetVisible(lowCut);
    Wait(300);
    const std::uint32_t cut = vm->AmLowCutFrequency();
    const int before = scroll->value();
    WheelAt(lowCut, -5);
    Check(vm->AmLowCutFrequency() == cut,
          QStringLiteral("five notches over AM Low Cut keep it at %1, not %2").arg(cut).arg(vm->AmLowCutFrequency()));
    Check(WaitFor([&] { return scroll->value() < before; }, 5000),
          "five notches up over AM Low Cut scroll the sidebar up");
    Screenshot(folder, QStringLiteral("sidebar-scrolled"));

    // The spectrum and the digits keep their own wheel tuning.
    Spectrum* spectrum = panel->Display()->SpectrumControl();
    const std::uint64_t tuned = vm->DeviceTunedFrequency();
    WheelAt(spectrum, -1);
    Check(WaitFor([&] { return vm->DeviceTunedFrequency() != tuned; }, 5000), "a notch over the spectrum tunes");
    const std::uint64_t retuned = vm->DeviceTunedFrequency();
    Digits* digits = panel->findChild<Digits*>(QStringLiteral("Digits"));
    if (digits != nullptr) {
        WheelAt(digits, -1);
        Check(WaitFor([&] { return vm->DeviceTunedFrequency() != retuned; }, 5000), "a notch over the digits tunes");
    }

    // A click on the slider's handle gives it the focus, and then the wheel moves it.
    sidebar->ensureWidgetVisible(lowCut);
    Wait(300);
    PressAt(lowCut, HandleOf(lowCut));
    Check(WaitFor([lowCut] { return lowCut->hasFocus(); }, 5000), "a click on the handle focuses the slider");
    const int focusedAt = scroll->value();
    WheelAt(lowCut, -2);
    Check(WaitFor([&] { return vm->AmLowCutFrequency() != cut; }, 5000), "focused, the slider takes the wheel");
    Check(scroll->value() == focusedAt, "focused, the slider's wheel does not scroll the sidebar");
    Screenshot(folder, QStringLiteral("slider-focused"));
}

// What the wheel could change in the sidebar: each list's entry, slider's value and switch's state.
QStringList SidebarSettings(MainRadioView* panel)
{
    QStringList settings;
    for (QWidget* widget : panel->SidebarScrollViewer()->widget()->findChildren<QWidget*>()) {
        QString value;
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            value = combo->currentText();
        else if (auto* slider = qobject_cast<QSlider*>(widget))
            value = QString::number(slider->value());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            value = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else
            continue;
        settings.append(QStringLiteral("%1 %2: %3")
                            .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), value));
    }
    return settings;
}

// The whole sidebar under the wheel with the receiver started, the band group just picked with two
// clicks (its list keeps the focus): turns of the wheel down and up the whole column, the pointer still
// over its column of controls, scroll it end to end and change nothing they pass over.
void SidebarWheelTurns(App& app, const QString& folder)
{
    MainRadioView* panel = Panel(app, true);
    MainRadioViewModel* vm = panel ? panel->ViewModel() : nullptr;
    if (vm == nullptr || !vm->Started())
        return;
    Check(X({"version"}), "xdotool runs (scripts/setup.sh installs it)");
    vm->SetControlExpanderOpen(true);
    vm->SetAgcExpanderOpen(true);
    vm->SetAudioExpanderOpen(true);
    vm->SetBandsExpanderOpen(true);
    vm->SetOptionsExpanderOpen(true);
    Wait(1000);
    QScrollArea* sidebar = panel->SidebarScrollViewer();
    QScrollBar* scroll = sidebar->verticalScrollBar();
    QComboBox* groups = panel->BandsKeypadSection()->Bands()->Groups();
    sidebar->ensureWidgetVisible(groups);
    Wait(300);
    PressAt(groups, groups->rect().center());
    QAbstractItemView* entries = groups->view();
    Check(WaitFor([entries] { return entries->isVisible(); }, 5000), "the band group list opens");
    PressAt(entries->viewport(), entries->visualRect(entries->model()->index(2, 0)).center());
    Check(WaitFor([groups] { return groups->currentText() == QLatin1StringView("Broadcast Bands"); }, 5000),
          "Broadcast Bands is picked");
    Check(groups->hasFocus(), "the band group list has the focus");
    const QStringList before = SidebarSettings(panel);
    scroll->setValue(scroll->minimum());
    Wait(300);
    Screenshot(folder, QStringLiteral("whole-sidebar-before"));

    // Each turn with the pointer a little lower, so that one of them meets the band group list.
    const int x = groups->mapToGlobal(groups->rect().center()).x();
    const int top = sidebar->viewport()->mapToGlobal(QPoint(0, 0)).y();
    const int step = std::max(1, QApplication::wheelScrollLines() * scroll->singleStep());
    const QString notches = QString::number(scroll->maximum() / step + 4);
    for (int offset : {10, 10 + step / 3, 10 + 2 * step / 3}) {
        X({"mousemove", QString::number(x), QString::number(top + offset)});
        X({"click", "--repeat", notches, "--delay", "80", "5"});
        Check(WaitFor([scroll] { return scroll->value() == scroll->maximum(); }, 5000),
              "a turn down scrolls the sidebar to its end");
        Check(groups->currentText() == QLatin1StringView("Broadcast Bands"),
              QStringLiteral("a turn down leaves the band group, not %1").arg(groups->currentText()));
        X({"click", "--repeat", notches, "--delay", "80", "4"});
        Check(WaitFor([scroll] { return scroll->value() == scroll->minimum(); }, 5000),
              "a turn up scrolls the sidebar back to its top");
    }
    Check(groups->currentText() == QLatin1StringView("Broadcast Bands"),
          QStringLiteral("the band group stays Broadcast Bands, not %1").arg(groups->currentText()));
    const QStringList after = SidebarSettings(panel);
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        Check(before.at(i) == after.at(i), QStringLiteral("%1 stays, not %2").arg(before.at(i), after.at(i)));
    Check(before.size() == after.size(), "the sidebar keeps its controls");
    Screenshot(folder, QStringLiteral("whole-sidebar-after"));

    // A turn that begins on the focused list is its own.
    sidebar->ensureWidgetVisible(groups);
    Wait(700);
    Check(groups->hasFocus(), "the band group list keeps the focus");
    WheelAt(groups, 1);
    Check(groups->currentText() == QLatin1StringView("Other Bands"),
          QStringLiteral("a notch on the focused band group list picks the next group, not %1")
              .arg(groups->currentText()));
}

void TwoPopups(App& app, const QString& folder)
{
    MainRadioView* panel = Panel(app, true);
    MainRadioViewModel* vm = panel ? panel->ViewModel() : nullptr;
    if (vm == nullptr || !vm->Started())
        return;
    Check(X({"version"}), "xdotool runs (scripts/setup.sh installs it)");
    ReceiverToolBar* bar = panel->ToolBar();
    ToggleButton* deviceButton = bar->DeviceSettingsButton();
    DeviceSettingsPopup* device = bar->DevicePopup();
    ToggleButton* agcButton = device->AgcSettingsButton();
    Popup* agc = device->AgcPopup();
    vm->SetDeviceAgcEnable(true);
    Wait(300);

    const auto openBoth = [&](const QString& picture) {
        PressAt(deviceButton, deviceButton->rect().center());
        Check(WaitFor([&] { return device->IsOpen(); }, 5000), picture + ": the device settings open");
        if (!agcButton->isChecked())
            PressAt(agcButton, agcButton->rect().center());
        Check(WaitFor([&] { return agc->IsOpen(); }, 5000), picture + ": the AGC settings open beside them");
        Screenshot(folder, picture);
        return device->IsOpen() && agc->IsOpen();
    };

    // One press on the spectrum closes both, and tunes as a press there does.
    if (openBoth(QStringLiteral("both-open"))) {
        Spectrum* spectrum = panel->Display()->SpectrumControl();
        const std::uint64_t tuned = vm->DeviceTunedFrequency();
        // A point of the spectrum that neither pop-up covers, away from the tuned frequency.
        const auto covered = [&](QPoint at) {
            const QPoint global = spectrum->mapToGlobal(at);
            for (const QWidget* popup : {static_cast<QWidget*>(device), static_cast<QWidget*>(agc)})
                if (QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()).contains(global))
                    return true;
            return false;
        };
        QPoint outside(spectrum->width() - 60, spectrum->height() / 2);
        for (int y = spectrum->height() - Spectrum::SpectrumBottomMargin - 10; y > 20 && covered(outside); y -= 20)
            for (int x = spectrum->width() - 60; x > spectrum->width() / 2 && covered(outside); x -= 40)
                outside = QPoint(x, y);
        Check(!covered(outside), "a point of the spectrum lies outside both pop-ups");
        PressAt(spectrum, outside);
        Check(WaitFor([&] { return !agc->IsOpen() && !device->IsOpen(); }, 5000),
              "one press outside closes both pop-ups");
        Check(!deviceButton->isChecked(), "the device settings button is unchecked");
        Check(WaitFor([&] { return vm->DeviceTunedFrequency() != tuned; }, 5000),
              "the press goes on to the spectrum, which tunes");
        Screenshot(folder, QStringLiteral("closed-by-one-press"));
    }

    // A press on the device settings button closes both and does not open them again.
    if (openBoth(QStringLiteral("both-open-again"))) {
        PressAt(deviceButton, deviceButton->rect().center());
        Check(WaitFor([&] { return !agc->IsOpen() && !device->IsOpen(); }, 5000),
              "a press on the device settings button closes both");
        Wait(300); // the press has been taken: it would have opened them again by now
        Check(!agc->IsOpen() && !device->IsOpen() && !deviceButton->isChecked(),
              "the device settings button stays unchecked");
    }
}

} // namespace

const Scenario sidebarWheel("panel-wheel",
                            [](App& app, const Scenario::Arguments& args) { SidebarWheel(app, args.folder); });
const Scenario sidebarWheelTurns("panel-wheel-turns", [](App& app, const Scenario::Arguments& args) {
    SidebarWheelTurns(app, args.folder);
});
const Scenario twoPopups("panel-popups",
                         [](App& app, const Scenario::Arguments& args) { TwoPopups(app, args.folder); });

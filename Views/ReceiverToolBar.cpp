/*
 * Builds the receiver's row of controls and connects it to the view model. The constructor nests a
 * styled frame, a sideways scroll area and a content widget, then fills the content with a left
 * and a right group; the two build methods store the controls in members. Bind is a separate,
 * later step that uses those members: clicks run commands, two-way bindings carry toggle and
 * volume state, and visibility and enabled state follow view model properties. Until it runs, the
 * controls have no link to the view model.
 */
#include "Views/ReceiverToolBar.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/Separator.h"
#include "Themes/ToggleButton.h"
#include "Views/Bindings.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/InlineMenu.h"
#include "Views/NetworkDisplayPopups.h"
#include "Views/PanelParts.h"
#include "Views/RowScrollArea.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

// For the refresh and add icons, which use this fixed colour; the zoom and touch icons take theirs
// from the button's palette instead.
const QColor LightGrey(0xD3, 0xD3, 0xD3);

// The button has no parent yet; the layout it is added to gives it one.
QPushButton* ToolBarButton(const QString& toolTip)
{
    auto* button = new QPushButton();
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setToolTip(toolTip);
    return button;
}

// One size serves both for drawing the glyph and as the button's icon size, so the two cannot
// drift apart.
void SetGlyphIcon(QPushButton* button, const QString& iconName, int size, const QColor& colour)
{
    button->setIcon(IconFont::Icon(iconName, colour, size));
    button->setIconSize(QSize(size, size));
}

// Reads the palette at the moment of the call, so the result is a plain colour that does not
// follow a later palette change.
QColor ThemeText(const QWidget& widget)
{
    return widget.palette().color(QPalette::ButtonText);
}

// A button's content panel with glyphs stacked in one place.
QGridLayout* ContentPanel(QPushButton* button)
{
    // Constructing the layout on the button makes the glyphs added to it children of that button.
    // A grid is used because one cell can hold several widgets on top of each other.
    auto* panel = new QGridLayout(button);
    panel->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

ReceiverToolBar::ReceiverToolBar(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Each group is made in its place (a subtree moved after its polish is polished again).
    auto* border = new QFrame(this);
    StyleClass::Add(*border, StyleClass::ToolBar);
    outer->addWidget(border);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    _scrollArea = new RowScrollArea(border);
    borderLayout->addWidget(_scrollArea);

    // Has to exist before the groups are built, since both build methods use it as their parent.
    // The scroll area takes ownership in setWidget.
    _content = new QWidget();
    auto* dock = new QHBoxLayout(_content);
    // The 10 px below the groups belongs to the content, so it counts in the row height that the
    // scroll area works out from the content's size hint.
    dock->setContentsMargins(0, 0, 0, 10);
    dock->setSpacing(0);
    _scrollArea->setWidget(_content);
    // The left group has stretch 0 and the right group stretch 1, so spare width goes to the right
    // cell and its group is pushed to the far edge.
    dock->addWidget(BuildLeftGroup(), 0, Qt::AlignLeft);
    dock->addWidget(BuildRightGroup(), 1, Qt::AlignRight);
}

// Fills the left group from left to right and returns it for the constructor to place. The order
// of the addWidget calls is the order on screen.
QWidget* ReceiverToolBar::BuildLeftGroup()
{
    auto* group = new QWidget(_content);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    _start = ToolBarButton(QStringLiteral("Start/Stop"));
    QGridLayout* startPanel = ContentPanel(_start);
    _playIcon = PanelParts::Glyph(QStringLiteral("fa-solid fa-play"), PanelParts::IconSize, QColor(0x00, 0x80, 0x00));
    _stopIcon = PanelParts::Glyph(QStringLiteral("fa-solid fa-stop"), PanelParts::IconSize, QColor(0xFF, 0x00, 0x00));
    // Both icons occupy the same cell. Bind shows one and hides the other according to Started, so
    // the button does not change its layout when the state flips.
    startPanel->addWidget(_playIcon, 0, 0, Qt::AlignCenter);
    startPanel->addWidget(_stopIcon, 0, 0, Qt::AlignCenter);
    row->addWidget(_start);

    // Made in place: a list moved into another parent builds its drop-down there and then.
    _devices = new QComboBox(group);
    // A fixed width keeps the buttons after the list in place, whatever the length of the device
    // names.
    _devices->setFixedWidth(220);
    row->addWidget(_devices, 0, Qt::AlignVCenter);

    _refresh = ToolBarButton(QStringLiteral("Refresh Device List"));
    SetGlyphIcon(_refresh, QStringLiteral("fa-thin fa-redo"), 18, LightGrey);
    row->addWidget(_refresh);

    _separator = new Separator();
    StyleClass::Add(*_separator, StyleClass::ToolBar_Separator);
    row->addWidget(_separator);

    _addVrx = ToolBarButton(QStringLiteral("Add VRX"));
    SetGlyphIcon(_addVrx, QStringLiteral("fa-thin fa-plus"), 18, LightGrey);
    row->addWidget(_addVrx);

    _deviceSettings = PanelParts::ToolBarToggle(QStringLiteral("DeviceSettingsButton"),
                                                QStringLiteral("Device Settings"), QStringLiteral("fa-light fa-gears"));
    // Each toggle is placed before its pop-up is made, so the pop-up is styled once, where it stays.
    row->addWidget(_deviceSettings);
    _devicePopup = new DeviceSettingsPopup(_deviceSettings, _deviceSettings);

    _networkInformation =
        PanelParts::ToolBarToggle(QStringLiteral("NetworkInformationButton"), QStringLiteral("Network Information"),
                                  QStringLiteral("fa-light fa-network-wired"));
    row->addWidget(_networkInformation);
    _networkPopup = new NetworkInformationPopup(_networkInformation, _networkInformation);

    _displaySettings =
        PanelParts::ToolBarToggle(QStringLiteral("DisplaySettingsButton"), QStringLiteral("Display Settings"),
                                  QStringLiteral("fa-light fa-display"));
    row->addWidget(_displaySettings);
    _displayPopup = new DisplaySettingsPopup(_displaySettings, _displaySettings);
    return group;
}

// Fills the right group in the same way. The 10 px right margin keeps its last button off the edge
// of the content.
QWidget* ReceiverToolBar::BuildRightGroup()
{
    auto* group = new QWidget(_content);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);

    // Both zoom buttons differ only in tool tip and icon. The texts are plain character literals
    // read as Latin-1, so other characters would not survive here.
    const auto zoomButton = [](const char* toolTip, const char* icon) {
        auto* button = new RepeatButton();
        StyleClass::Add(*button, StyleClass::ToolBar_RepeatButton);
        button->setToolTip(QString::fromLatin1(toolTip));
        SetGlyphIcon(button, QString::fromLatin1(icon), 18, ThemeText(*button));
        return button;
    };
    _zoomOut = zoomButton("Zoom Out", "fa-thin fa-magnifying-glass-minus");
    row->addWidget(_zoomOut);
    _zoomText = new QLabel();
    _zoomText->setFixedWidth(60);
    _zoomText->setAlignment(Qt::AlignCenter);
    row->addWidget(_zoomText, 0, Qt::AlignCenter);
    _zoomIn = zoomButton("Zoom In", "fa-thin fa-magnifying-glass-plus");
    row->addWidget(_zoomIn);
    row->addSpacing(10);

    _touch = new ToggleButton();
    StyleClass::Add(*_touch, StyleClass::ToolBar_ToggleButton);
    _touch->setToolTip(QStringLiteral("Enable Touch Controls"));
    _touch->setFocusPolicy(Qt::NoFocus);
    // The touch icon follows the button's font size instead of the fixed 18 px. The lower bound
    // keeps the icon from having no size: 14 stays 14, while 0 becomes 1.
    const int themeSize = std::max(1, _touch->fontInfo().pixelSize());
    SetGlyphIcon(_touch, QStringLiteral("fa-thin fa-hand-paper"), themeSize, ThemeText(*_touch));
    row->addWidget(_touch);
    // The gap after the touch button goes with it when it is hidden.
    auto* touchGap = new QWidget();
    // A widget rather than layout spacing, because only a widget can be hidden by a visibility
    // binding.
    touchGap->setFixedWidth(10);
    row->addWidget(touchGap);
    // The button carries the pointer to its gap as a dynamic property. Bind reads it back by this
    // same name and type; a mismatch in either would yield a null pointer there.
    _touch->setProperty("trailingGap", QVariant::fromValue<QWidget*>(touchGap));

    _mute = new ToggleButton();
    _mute->setObjectName(QStringLiteral("MuteButton"));
    StyleClass::Add(*_mute, StyleClass::ToolBar_ToggleButton);
    _mute->setToolTip(QStringLiteral("Mute/Unmute"));
    QGridLayout* mutePanel = ContentPanel(_mute);
    _unmutedIcon = PanelParts::Glyph(QStringLiteral("fa-thin fa-volume-up"));
    _mutedIcon = PanelParts::Glyph(QStringLiteral("fa-thin fa-volume-mute"));
    mutePanel->addWidget(_unmutedIcon, 0, 0, Qt::AlignCenter);
    mutePanel->addWidget(_mutedIcon, 0, 0, Qt::AlignCenter);
    row->addWidget(_mute, 0, Qt::AlignVCenter);

    _volume = new QSlider(Qt::Horizontal);
    _volume->setToolTip(QStringLiteral("Volume"));
    _volume->setFixedSize(150, 40);
    // QSlider holds its value within this range, so a value of 70 would be shown as 50.
    _volume->setRange(0, 50);
    _volume->setTickPosition(QSlider::NoTicks);
    // The cell makes the slider's upward shift possible: with 8 px below, it is 40 + 8 = 48 px
    // high and its middle lies at 24, while the slider's middle lies at 20, so the slider sits 4
    // px above the row's centre.
    auto* volumeCell = new QWidget();
    auto* volumeLayout = new QVBoxLayout(volumeCell);
    // Raised within the row.
    volumeLayout->setContentsMargins(0, 0, 0, 8);
    volumeLayout->addWidget(_volume);
    row->addWidget(volumeCell, 0, Qt::AlignVCenter);

    row->addSpacing(20);
    _auxSource = PanelParts::ToolBarToggle(QStringLiteral("SelectAuxSource"), QStringLiteral("Enable Aux Display"),
                                           QStringLiteral("fa-solid fa-wave-square"), true);
    row->addWidget(_auxSource, 0, Qt::AlignVCenter);

    _spectrumWaterfall = ToolBarButton(QStringLiteral("Toggle Spectrum/Waterfall"));
    ContentPanel(_spectrumWaterfall)
        ->addWidget(PanelParts::Glyph(QStringLiteral("fa-solid fa-chart-column")), 0, 0, Qt::AlignCenter);
    row->addWidget(_spectrumWaterfall, 0, Qt::AlignVCenter);

    _sidebar = PanelParts::ToolBarToggle(QStringLiteral("HidePanelButton"), QStringLiteral("Toggle Sidebar"),
                                         QStringLiteral("fa-thin fa-table-columns"), true);
    row->addWidget(_sidebar, 0, Qt::AlignVCenter);

    _otherActions = PanelParts::ToolBarToggle(QStringLiteral("OtherActionsButton"), QStringLiteral("Other Actions"),
                                              QStringLiteral("fa-light fa-ellipsis"), true);
    row->addWidget(_otherActions);
    _otherPopup = new Popup(_otherActions, _otherActions);
    _otherPopup->setObjectName(QStringLiteral("OtherPopup"));
    // The pop-up is filled first, because the menu goes into the layout of the border that this
    // call returns.
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_otherPopup, _otherActions, QStringLiteral("OtherActionsPopupBorder"), false);
    // The button is the last one in the row, so with right edges aligned the pop-up extends to the
    // left, back over the panel.
    _otherPopup->SetPlacement(Popup::PlacementMode::BottomEdgeAlignedRight);
    _menu = new InlineMenu();
    form.Border->layout()->addWidget(_menu);
    _otherPopup->BindToggle(_otherActions);
    return group;
}

// Includes the pop-up nested inside the device settings as well as the four made here. A pop-up
// added to the bar has to be listed too, or callers that take them down will miss it.
QList<Popup*> ReceiverToolBar::Popups() const
{
    return {_devicePopup, _devicePopup->AgcPopup(), _networkPopup, _displayPopup, _otherPopup};
}

// The handlers and conditions capture the raw view model pointer, so it must stay alive for as
// long as they can run. Where a condition reads two properties, both are named in its binding.
void ReceiverToolBar::Bind(Bindings& b, MainRadioViewModel* vm)
{
    // Left-hand group.
    b.On(_start, &QPushButton::clicked, [vm] { vm->StartButtonCommand()->Execute(); });
    // The two icons read the same property with opposite sense, so exactly one fits any state:
    // stopped shows play, started shows stop.
    b.Visible(_playIcon, vm, P::Started, [vm] { return !vm->Started(); });
    b.Visible(_stopIcon, vm, P::Started, &VM::Started);
    b.Enabled(_start, vm, P::RefreshDevicesComplete, &VM::RefreshDevicesComplete);
    b.Visible(_start, vm, P::ShowDeviceControls, &VM::ShowDeviceControls);

    // Names are listed in the order of the available devices and the selection travels as an
    // index, so two devices with equal display names remain distinct.
    b.SelectedIndex(
        _devices, vm, P::AvailableDevices,
        [vm] {
            QStringList names;
            for (const AvailableDeviceModel& device : vm->AvailableDevices())
                names.append(device.DisplayName);
            return names;
        },
        P::SelectedDeviceIndex, &VM::SelectedDeviceIndex, &VM::SetSelectedDeviceIndex);
    // The list tells of every choice, also of the entry already selected (a file entry then asks for
    // another file); a choice that changed the entry follows the index change, which has asked.
    auto indexChanged = std::make_shared<bool>(false);
    // Qt emits currentIndexChanged before activated. Going from entry 0 to 2 sets the flag, and
    // activated then only clears it; picking 2 again emits activated alone, finds the flag false
    // and reports entry 2. The flag is shared on the heap because both handlers outlive this call.
    b.On(_devices, &QComboBox::currentIndexChanged, [indexChanged] { *indexChanged = true; });
    b.On(_devices, &QComboBox::activated, [vm, indexChanged](int index) {
        if (!std::exchange(*indexChanged, false))
            vm->DeviceEntryChosen(index);
    });
    // The choice of device is locked while the receiver runs and while the devices are still being
    // refreshed.
    b.Enabled(_devices, vm, {P::RefreshDevicesComplete, P::Started},
              [vm] { return vm->RefreshDevicesComplete() && !vm->Started(); });
    // Shared by the list and its refresh button, so they appear and vanish together. The separator
    // depends on the device controls alone and stays when selection is not supported.
    const auto showsSelection = [vm] { return vm->ShowDeviceControls() && vm->SupportsDeviceSelection(); };
    b.Visible(_devices, vm, {P::ShowDeviceControls, P::SupportsDeviceSelection}, showsSelection);

    b.On(_refresh, &QPushButton::clicked, [vm] { vm->RefreshDeviceListCommand()->Execute(); });
    b.Enabled(_refresh, vm, P::Started, [vm] { return !vm->Started(); });
    b.Visible(_refresh, vm, {P::ShowDeviceControls, P::SupportsDeviceSelection}, showsSelection);
    b.Visible(_separator, vm, P::ShowDeviceControls, &VM::ShowDeviceControls);

    b.On(_addVrx, &QPushButton::clicked, [vm] { vm->AddVrxCommand()->Execute(); });
    b.Enabled(_addVrx, vm, P::SupportsMultipleVrxAndStarted, &VM::SupportsMultipleVrxAndStarted);
    b.Visible(_addVrx, vm, P::IsMainReceiver, &VM::IsMainReceiver);

    b.Enabled(_deviceSettings, vm, P::Started, &VM::Started);
    // A file source hides this button even on the main receiver.
    b.Visible(_deviceSettings, vm, {P::IsMainReceiver, P::ShowFileControls},
              [vm] { return vm->IsMainReceiver() && !vm->ShowFileControls(); });
    _devicePopup->Bind(b, vm);

    b.Visible(_networkInformation, vm, P::IsMainReceiver, &VM::IsMainReceiver);
    // Kept apart from visibility: on the main receiver the button stays in the row, greyed out,
    // until the radio runs and remote information is supported.
    b.Enabled(_networkInformation, vm, {P::Started, P::SupportsRemoteInformation},
              [vm] { return vm->Started() && vm->SupportsRemoteInformation(); });
    _networkPopup->Bind(b, vm);

    b.Enabled(_displaySettings, vm, P::Started, &VM::Started);
    _displayPopup->Bind(b, vm);

    // Right-hand group.
    b.On(_zoomOut, &QPushButton::clicked, [vm] { vm->ZoomOutCommand()->Execute(); });
    b.On(_zoomIn, &QPushButton::clicked, [vm] { vm->ZoomInCommand()->Execute(); });
    // The casts give the braced list one element type, which the loop needs. The label is included
    // so that the percentage greys out along with its buttons.
    for (QWidget* zoom :
         {static_cast<QWidget*>(_zoomOut), static_cast<QWidget*>(_zoomText), static_cast<QWidget*>(_zoomIn)})
        b.Enabled(zoom, vm, P::Started, &VM::Started);
    b.OneWay(_zoomText, &QLabel::setText, vm, P::ZoomPercentage, &VM::ZoomPercentage);

    b.TwoWay(_touch, vm, P::TouchControlsEnabled, &VM::TouchControlsEnabled, &VM::SetTouchControlsEnabled);
    b.Visible(_touch, vm, P::IsMainReceiver, &VM::IsMainReceiver);
    // Uses the same condition as the touch button, so no empty 10 px remain when that button is
    // hidden.
    b.Visible(_touch->property("trailingGap").value<QWidget*>(), vm, P::IsMainReceiver, &VM::IsMainReceiver);

    b.TwoWay(_mute, vm, P::AudioMuteEnabled, &VM::AudioMuteEnabled, &VM::SetAudioMuteEnabled);
    b.Visible(_unmutedIcon, vm, P::AudioMuteEnabled, [vm] { return !vm->AudioMuteEnabled(); });
    b.Visible(_mutedIcon, vm, P::AudioMuteEnabled, &VM::AudioMuteEnabled);
    b.TwoWay(_volume, vm, P::AudioVolumePercent, &VM::AudioVolumePercent, &VM::SetAudioVolumePercent);

    b.TwoWay(_auxSource, vm, P::IsActiveAudioDisplaySource, &VM::IsActiveAudioDisplaySource,
             &VM::SetIsActiveAudioDisplaySource);
    b.Enabled(_auxSource, vm, P::Started, &VM::Started);
    b.Visible(_auxSource, vm, P::SupportsAuxSpectrum, &VM::SupportsAuxSpectrum);

    // This button runs a command and holds no state, unlike the sidebar toggle next to it, whose
    // checked state is bound both ways.
    b.On(_spectrumWaterfall, &QPushButton::clicked, [vm] { vm->ToggleSpectrumVisibilityCommand()->Execute(); });
    b.TwoWay(_sidebar, vm, P::SidebarIsVisible, &VM::SidebarIsVisible, &VM::SetSidebarIsVisible);

    b.Visible(_otherActions, vm, P::SupportsSettingsMenu, &VM::SupportsSettingsMenu);
    b.OneWay(_menu, &InlineMenu::SetItems, vm, P::MainRadioMenuItems, &VM::MainRadioMenuItems);
    // Choosing an entry closes the pop-up: the entry opens a window of its own.
    b.On(_menu, &InlineMenu::Triggered, [popup = _otherPopup] { popup->SetIsOpen(false); });
}

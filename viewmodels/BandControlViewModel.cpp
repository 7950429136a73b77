/*
 * Shows the bands of the selected group and region as buttons and frames the chosen band on the
 * radio: tuning, sample rate, zoom and the marked range. A button press or a controller request
 * ends in FrameBand, which marks at most one band as in use, refills the buttons and then calls
 * EnableBandFrame, or FramingOff when no band was taken. Controller changes come back through
 * OnControllerPropertyChanged, where _configuringBandFrame keeps the changes made by framing from
 * ending it. _lastSampleRate holds the rate from before framing, to be restored afterwards.
 */
#include "viewmodels/BandControlViewModel.h"

#include "controllers/GlobalSettingsPropertyNames.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "engine/IGlobalSettingsProvider.h"
#include "engine/IRadioDeviceController.h"
#include "engine/RadioDevicePropertyNames.h"
#include "viewmodels/BandControlPropertyNames.h"
#include "viewmodels/DemodulatorText.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace {

// Sets a controller property only when the value differs from the controller's.
template <typename T, typename V>
void SetIfChanged(IRadioDeviceController* controller, T (IRadioDeviceController::*get)() const,
                  void (IRadioDeviceController::*set)(V), const std::remove_cvref_t<T>& value)
{
    // The value's type follows from the getter alone, since remove_cvref_t is not deduced. An
    // argument such as 0u is therefore converted to the property's type before it is compared.
    if ((controller->*get)() != value)
        (controller->*set)(value);
}

// Clears a flag when the scope ends, also when a controller call throws.
class FlagScope
{
public:
    // The destructor writes false rather than the earlier value, so two scopes on the same flag
    // must not be nested.
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

} // namespace

// Both pointers may be null: without settings the shared instance is used, and without a
// controller the buttons show group 0 but cannot frame anything.
BandControlViewModel::BandControlViewModel(IRadioDeviceController* controller, IGlobalSettingsProvider* globalSettings,
                                           QObject* parent)
    : ViewModelBase(parent), _controller(controller),
      _globalSettings(globalSettings ? globalSettings : &GlobalSettingsProviderSingleton::Instance()),
      _bands(BuiltInBands())
{
    if (_controller) {
        connect(_controller, &IRadioDeviceController::PropertyChanged, this,
                &BandControlViewModel::OnControllerPropertyChanged);
        connect(_controller, &IRadioDeviceController::OnRequestDisableBandFraming, this,
                &BandControlViewModel::OnRequestDisableBandFraming);
        connect(_controller, &IRadioDeviceController::OnRequestBandFraming, this,
                &BandControlViewModel::OnRequestBandFraming);
    }
    connect(_globalSettings, &IGlobalSettingsProvider::PropertyChanged, this,
            &BandControlViewModel::OnGlobalSettingChanged);
    // Without a parameter the text is null: it matches no row and switches framing off.
    _frameBandCommand = new Command([this](const QVariant& parameter) { FrameBand(parameter.toString()); }, {}, this);
    // Fills the buttons at once, since no change signal may arrive before a view reads them.
    BandGroupIndexChanged();
}

bool BandControlViewModel::Started() const
{
    return _controller && _controller->Started();
}

IARU::Region BandControlViewModel::IARURegion() const
{
    return _globalSettings->IARURegion();
}

bool BandControlViewModel::ButtonsEnabled() const
{
    return _controller && _controller->Started() && _controller->HaveExclusiveControl();
}

std::int32_t BandControlViewModel::SelectedBandGroupIndex() const
{
    return _controller ? _controller->SelectedBandGroupIndex() : 0;
}

void BandControlViewModel::SetSelectedBandGroupIndex(std::int32_t value)
{
    if (!_controller || value == _controller->SelectedBandGroupIndex())
        return;
    // The buttons are refilled here without waiting for the controller's change signal. If that
    // arrives too, they are filled again with the same content.
    _controller->SetSelectedBandGroupIndex(value);
    BandGroupIndexChanged();
}

void BandControlViewModel::SetButtonText(int n, const QString& value)
{
    SetField(_buttonText.at(n), value, BandControlProperty::ButtonText(n));
}

void BandControlViewModel::SetButtonAltText(int n, const QString& value)
{
    SetField(_buttonAltText.at(n), value, BandControlProperty::ButtonAltText(n));
}

void BandControlViewModel::SetButtonVisable(int n, bool value)
{
    SetField(_buttonVisible.at(n), value, BandControlProperty::ButtonVisable(n));
}

void BandControlViewModel::SetButtonChecked(int n, bool value)
{
    SetField(_buttonChecked.at(n), value, BandControlProperty::ButtonChecked(n));
}

bool BandControlViewModel::IsShown(const Band& band) const
{
    if (static_cast<std::int32_t>(band.Group) != SelectedBandGroupIndex())
        return false;
    const IARU::Region region = IARURegion();
    // A band without a region is shown everywhere. While no region is set, the bands of Africa are
    // shown in addition to those.
    return band.IARURegion == IARU::Region::None || band.IARURegion == region ||
           (region == IARU::Region::None && band.IARURegion == IARU::Region::Africa);
}

bool BandControlViewModel::IsVirtualReceiver() const
{
    // Callers must have checked _controller.
    return _controller->VrxId() != VrxIdentifier::None;
}

void BandControlViewModel::UpdateButton(int n, const QString& name, bool visible, bool checked, const QString& altText)
{
    // All four values are stored before the first signal, so a listener that reads the whole
    // button sees one consistent band. The signals are raised even when nothing changed.
    _buttonText.at(n) = name;
    _buttonVisible.at(n) = visible;
    _buttonChecked.at(n) = checked;
    _buttonAltText.at(n) = altText;
    RaisePropertyChanged(BandControlProperty::ButtonText(n));
    RaisePropertyChanged(BandControlProperty::ButtonAltText(n));
    RaisePropertyChanged(BandControlProperty::ButtonVisable(n));
    RaisePropertyChanged(BandControlProperty::ButtonChecked(n));
}

void BandControlViewModel::ClearRestOfButtons(int first)
{
    for (int n = first; n < ButtonCount; ++n)
        UpdateButton(n, QString(), false, false, QString());
}

void BandControlViewModel::BandGroupIndexChanged()
{
    // Buttons are given out in table order, and bands beyond the last button get none. The checked
    // state comes from InUse, so a framed band shows as checked again when its group is selected
    // again.
    int button = 0;
    for (const Band& band : _bands) {
        if (button >= ButtonCount)
            break;
        if (!IsShown(band))
            continue;
        UpdateButton(button++, band.Name, true, band.InUse, DemodulatorText(band.Demodulator));
    }
    ClearRestOfButtons(button);
}

void BandControlViewModel::FrameBand(const QString& text)
{
    // A null text goes on and switches framing off, while an empty text that is not null is
    // ignored.
    if (!_controller || (text.isEmpty() && !text.isNull()))
        return;
    int button = 0;
    std::optional<Band> taken;
    for (Band& band : _bands) {
        // A band without a button cannot be framed. The loop still runs on, so that no earlier
        // band stays marked as in use.
        if (button >= ButtonCount) {
            band.InUse = false;
            continue;
        }
        const bool shown = IsShown(band);
        // The first shown band of that name wins. A band already in use is not taken, which makes
        // a second press end the framing.
        if (band.Name == text && shown && !band.InUse && !taken) {
            band.InUse = true;
            taken = band;
        } else {
            // Another band, one not shown, or the framed band's button pressed again.
            band.InUse = false;
        }
        if (shown)
            UpdateButton(button++, band.Name, true, band.InUse, DemodulatorText(band.Demodulator));
    }
    if (!taken) {
        FramingOff();
        return;
    }
    // Remembered only on the way from unframed to framed. Going straight from one band to another
    // keeps the rate from before the first, not the rate the first band set.
    if (!_bandFrameEnabled)
        _lastSampleRate = _controller->DeviceSampleRate();
    EnableBandFrame(taken->Name, taken->StartFrequencyHz, static_cast<std::uint64_t>(taken->BandwidthHz),
                    taken->SampleRateHz, taken->HdrCenterFrequency);
    _bandFrameEnabled = true;
    SetIfChanged(_controller, &IRadioDeviceController::Demodulator, &IRadioDeviceController::SetDemodulator,
                 taken->Demodulator);
}

void BandControlViewModel::EnableBandFrame(const QString& label, std::uint64_t start, std::uint64_t bandwidth,
                                           double sampleRate, std::uint64_t hdrCenter)
{
    if (!_controller)
        return;
    using C = IRadioDeviceController;
    // The limited rate also decides below whether the display can be scaled to the band.
    sampleRate = std::min(sampleRate, _controller->DeviceMaxSampleRate());
    // Setting the sample rate makes the controller report a change, and without this flag the
    // handler would take it for the user's and remove the frame being set up.
    FlagScope configuring(_configuringBandFrame);

    // Single precision on purpose: the margin is 10 % of the band computed in float. The display
    // starts half a margin below the band, below 0 Hz for the bands that start there.
    const float margin = static_cast<float>(bandwidth) * 0.1f;
    const auto wholeMargin = static_cast<std::uint64_t>(margin);
    // A band from 7000000 Hz, 200000 Hz wide, has a margin of 20000: the display starts at
    // 6990000, spans 220000 and is centred on 7100000. Signed arithmetic is needed, as a band from
    // 0 Hz with the same width starts at -10000.
    const std::int64_t displayStart =
        static_cast<std::int64_t>(start) - static_cast<std::int64_t>(static_cast<double>(margin) * 0.5);
    const std::uint64_t span = bandwidth + wholeMargin;
    const std::int64_t centre = displayStart + static_cast<std::int64_t>(span / 2);
    const auto deviceCentre = static_cast<std::uint64_t>(std::max<std::int64_t>(centre, 0));

    // A virtual receiver leaves the HDR mode as it is, though it still takes the HDR tuning below
    // when the device supports that mode.
    const bool canSwitchHdr = _controller->SupportsHdrMode() && !IsVirtualReceiver();
    bool hdrFraming = false;
    std::int64_t tuneFrequency = centre;
    // The upper edge decides: a band that ends exactly at the limit still counts as an HDR band.
    if (start + bandwidth > HdrBandLimitHz) {
        if (canSwitchHdr && _controller->HdrModeActive())
            _controller->SetHdrEnable(false);
    } else if (_controller->SupportsHdrMode()) {
        if (canSwitchHdr && !_controller->HdrModeActive())
            _controller->SetHdrEnable(true);
        SetIfChanged(_controller, &C::DeviceSampleRate, &C::SetDeviceSampleRate, sampleRate);
        SetIfChanged(_controller, &C::DeviceCenterFrequency, &C::SetDeviceCenterFrequency, hdrCenter);
        // In HDR framing the receiver sits on the band's given centre, not on the computed one, so
        // the display offset must be measured from there.
        tuneFrequency = static_cast<std::int64_t>(hdrCenter);
        hdrFraming = true;
    } else {
        SetIfChanged(_controller, &C::DeviceCenterFrequency, &C::SetDeviceCenterFrequency, deviceCentre);
    }

    // The old scaling is removed before zoom and tuning change, because its offset belongs to the
    // previous tuned frequency.
    _controller->SetDisplayPrescaleDisable();
    SetIfChanged(_controller, &C::ViewZoom, &C::SetViewZoom, 0u);
    if (hdrFraming) {
        SetIfChanged(_controller, &C::DeviceTunedFrequency, &C::SetDeviceTunedFrequency, hdrCenter);
    } else {
        SetIfChanged(_controller, &C::DeviceCenterFrequency, &C::SetDeviceCenterFrequency, deviceCentre);
        SetIfChanged(_controller, &C::DeviceTunedFrequency, &C::SetDeviceTunedFrequency, deviceCentre);
        if (_controller->CanSetSampleRate())
            SetIfChanged(_controller, &C::DeviceSampleRate, &C::SetDeviceSampleRate, sampleRate);
    }
    // The offset is the display's start relative to the tuned frequency, -110000 in the example
    // above when tuned to the centre. A rate narrower than the band cannot fill the display, so
    // the scaling then stays off and just the frame is drawn.
    if (sampleRate >= static_cast<double>(bandwidth))
        _controller->SetDisplayPrescale(displayStart - tuneFrequency, static_cast<double>(span));

    // The marked range is the band itself, without the margin. It is enabled last, so it appears
    // with its edges and label already set.
    SetIfChanged(_controller, &C::DisplayBandFrameStart, &C::SetDisplayBandFrameStart, start);
    SetIfChanged(_controller, &C::DisplayBandFrameEnd, &C::SetDisplayBandFrameEnd, start + bandwidth);
    SetIfChanged(_controller, &C::DisplayBandFrameLabel, &C::SetDisplayBandFrameLabel, label);
    SetIfChanged(_controller, &C::DisplayBandFrameEnabled, &C::SetDisplayBandFrameEnabled, true);
}

void BandControlViewModel::DisableBandFrame()
{
    if (!_controller)
        return;
    _controller->SetDisplayPrescaleDisable();
    // HDR goes off no matter who switched it on, as the state from before framing is not
    // remembered.
    if (_controller->SupportsHdrMode() && _controller->HdrModeActive() && !IsVirtualReceiver())
        _controller->SetHdrEnable(false);
    SetIfChanged(_controller, &IRadioDeviceController::DisplayBandFrameEnabled,
                 &IRadioDeviceController::SetDisplayBandFrameEnabled, false);
    // The buttons and the bands' InUse marks are left alone; callers that must clear them call
    // Reset afterwards.
    _bandFrameEnabled = false;
}

void BandControlViewModel::FramingOff()
{
    using C = IRadioDeviceController;
    // Relies on FrameBand having checked the controller and cleared the InUse marks.
    DisableBandFrame();
    std::uint64_t frequency = _controller->DeviceCenterFrequency();
    // An HDR band near 0 Hz: a centre whose restored span would reach past 500 kHz moves up.
    if (_controller->SupportsHdrMode() && frequency < 500000 &&
        static_cast<double>(frequency) + _lastSampleRate * 0.5 > 500000.0) {
        // With a centre of 250000 and a remembered rate of 2000000, the upper edge would be
        // 1250000, so the centre moves to 1000000 and the span runs from 0 to 2 MHz. At a rate of
        // 400000 the edge is 450000 and both values stay.
        _lastSampleRate = 2000000.0;
        SetIfChanged(_controller, &C::DeviceCenterFrequency, &C::SetDeviceCenterFrequency, std::uint64_t{1000000});
        frequency = 1000000;
    }
    SetIfChanged(_controller, &C::DeviceSampleRate, &C::SetDeviceSampleRate, _lastSampleRate);
    SetIfChanged(_controller, &C::DeviceTunedFrequency, &C::SetDeviceTunedFrequency, frequency);
}

void BandControlViewModel::Reset()
{
    // Clears the marks on this side only and sends nothing to the controller, so callers remove
    // the frame with DisableBandFrame first. Names and visibility of the buttons stay.
    _configuringBandFrame = false;
    for (Band& band : _bands)
        band.InUse = false;
    for (int n = 0; n < ButtonCount; ++n) {
        _buttonChecked.at(n) = false;
        RaisePropertyChanged(BandControlProperty::ButtonChecked(n));
    }
}

void BandControlViewModel::OnControllerPropertyChanged(const QString& name)
{
    if (name == RadioDeviceProperty::Started || name == RadioDeviceProperty::HaveExclusiveControl) {
        // Framing needs a running device under exclusive control, so losing either one ends it.
        if (!(_controller->Started() && _controller->HaveExclusiveControl())) {
            DisableBandFrame();
            Reset();
        }
        RaisePropertyChanged(BandControlProperty::ButtonsEnabled);
    } else if (name == RadioDeviceProperty::DeviceSampleRate && !_configuringBandFrame) {
        // A rate change from outside the framing no longer fits the scaling computed for the band.
        DisableBandFrame();
        Reset();
    } else if (name == RadioDeviceProperty::SelectedBandGroupIndex) {
        BandGroupIndexChanged();
    }
    // Passed on under the controller's own name, so views can bind to those properties here as
    // well.
    RaisePropertyChanged(name);
}

void BandControlViewModel::OnRequestDisableBandFraming()
{
    // Requests that arrive while a band is being set up are ignored, since the tuning in progress
    // may have caused them.
    if (!_controller->Started() || _configuringBandFrame)
        return;
    DisableBandFrame();
    Reset();
}

void BandControlViewModel::OnRequestBandFraming(const QString& bandName)
{
    const auto band =
        std::find_if(_bands.cbegin(), _bands.cend(), [&bandName](const Band& row) { return row.Name == bandName; });
    // A name from a profile or a module that names no band changes nothing.
    if (band == _bands.cend())
        return;
    // The group is switched even when the device is stopped, so the band's page shows although
    // nothing is framed.
    SetSelectedBandGroupIndex(static_cast<std::int32_t>(band->Group));
    if (!_controller->Started())
        return;
    // FrameBand would take the name of the band in use for a second press and switch the framing
    // off, so a repeated request must stop here.
    if (_controller->DisplayBandFrameEnabled() && _controller->DisplayBandFrameLabel() == bandName)
        return;
    FrameBand(bandName);
}

void BandControlViewModel::OnGlobalSettingChanged(const QString& name)
{
    // Only the buttons follow a new region. A band already framed stays framed, even if it no
    // longer has a button.
    if (name == GlobalSettingsProperty::IARURegion)
        BandGroupIndexChanged();
    RaisePropertyChanged(name);
}

/*
 * Takes display, prescale, notch and limit settings to the engine and brings changes the engine
 * reports back into the device model. Widths are kept in the controller while the device is
 * stopped and sent at the next start, whereas the FFT switches and notches need a running device.
 * For levels, zoom and rate a Set method drops an unchanged value and an Update method passes the
 * value on through Forward. The Clamp methods fetch limits that depend on frequency or sample rate
 * and pull the current setting back inside. ReadBackDeviceParam goes the other way, from engine to
 * model.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/SaturatingCast.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace P = RadioDeviceProperty;
using ParamType = ITessaroBackend::DeviceParamsChangedType;

// Display widths.

namespace {

// Pixels as whole output bins; a fraction of a pixel counts as a whole one.
std::uint32_t OutputWidth(double width)
{
    // For example, a width of 800.25 asks for 801 bins, so the last partly covered pixel still has
    // data.
    return SaturatingCast::Ceiling<std::uint32_t>(width);
}

bool ValidWidth(double width)
{
    // NaN, infinities and negative widths are refused; zero is accepted. The callers then keep the
    // width they had and announce nothing.
    return std::isfinite(width) && width >= 0.0;
}

} // namespace

void RadioDeviceController::SetMainDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _mainDisplayWidth)
        return;
    // Stored even when stopped: SendDisplayWidths sends the stored widths once the start sequence
    // has set _started. The other three width setters work the same way.
    _mainDisplayWidth = value;
    if (_started)
        _backend->SetReceiverMainDisplayOutputWidth(_deviceHandle, _receiverHandle, OutputWidth(value));
    RaisePropertyChanged(P::MainDisplayWidth);
}

void RadioDeviceController::SetAuxDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _auxDisplayWidth)
        return;
    _auxDisplayWidth = value;
    if (_started)
        _backend->SetReceiverAuxDisplayFftOutputWidth(_deviceHandle, _receiverHandle, OutputWidth(value));
    RaisePropertyChanged(P::AuxDisplayWidth);
}

void RadioDeviceController::SetAudioDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _audioDisplayWidth)
        return;
    _audioDisplayWidth = value;
    if (_started)
        _backend->SetReceiverAudioFftOutputWidth(_deviceHandle, _receiverHandle, OutputWidth(value));
    RaisePropertyChanged(P::AudioDisplayWidth);
}

void RadioDeviceController::SetMpxDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _mpxDisplayWidth)
        return;
    _mpxDisplayWidth = value;
    if (_started)
        _backend->SetReceiverMpxFftOutputWidth(_deviceHandle, _receiverHandle, OutputWidth(value));
    RaisePropertyChanged(P::MpxDisplayWidth);
}

void RadioDeviceController::SetAuxFftEnabled(bool enabled)
{
    // A switch made while stopped is dropped, not remembered. The start sequence turns the aux,
    // audio and MPX transforms on again in any case, so a caller that wants one off has to say so
    // after each start.
    if (_started)
        _backend->SetReceiverAuxDisplayFftEnable(_deviceHandle, _receiverHandle, enabled);
}

void RadioDeviceController::SetAudioFftEnabled(bool enabled)
{
    if (_started)
        _backend->SetReceiverAudioFftEnable(_deviceHandle, _receiverHandle, enabled);
}

void RadioDeviceController::SetMpxFftEnabled(bool enabled)
{
    if (_started)
        _backend->SetReceiverMpxFftEnable(_deviceHandle, _receiverHandle, enabled);
}

// Display levels and the aux view. A level equal to the other one of its display would leave no
// range to scale a row into; it is ignored like one outside its interval.

void RadioDeviceController::SetAuxDisplayViewZoom(std::uint32_t value)
{
    // The comparison sits here and not in the Update method, so a caller that must pass on an
    // unchanged value can call the Update method directly. The level and rate setters below are
    // split the same way.
    if (value != _device.AuxDisplayViewZoom)
        UpdateAuxDisplayViewZoom(value);
}

void RadioDeviceController::UpdateAuxDisplayViewZoom(std::uint32_t zoom)
{
    // Forward receives the model field, the new value, the property name and the engine call
    // together. The engine call sets offset and zoom as a pair; the aux view stays centred, so its
    // offset is 0.
    Forward(&RadioDeviceModel::AuxDisplayViewZoom, zoom, P::AuxDisplayViewZoom,
            [&] { _backend->SetReceiverAuxDisplayCenterOffset(_deviceHandle, _receiverHandle, 0, zoom); });
}

void RadioDeviceController::SetAuxDisplayTopLevel(std::int32_t value)
{
    if (value != _device.AuxDisplayTopLevel)
        UpdateAuxDisplayTopLevel(value);
}

void RadioDeviceController::UpdateAuxDisplayTopLevel(std::int32_t topLevel)
{
    // Both limits are allowed values. A level outside them is ignored, not moved to the nearest
    // limit, so the model keeps its old level and no engine call is made.
    if (topLevel < RadioDeviceModel::AuxDisplayTopLevelMin() || topLevel > RadioDeviceModel::AuxDisplayTopLevelMax())
        return;
    Forward(&RadioDeviceModel::AuxDisplayTopLevel, topLevel, P::AuxDisplayTopLevel,
            [&] { _backend->SetReceiverAuxDisplayTopLevel(_deviceHandle, _receiverHandle, topLevel); });
}

void RadioDeviceController::SetAuxDisplayBottomLevel(std::int32_t value)
{
    if (value != _device.AuxDisplayBottomLevel)
        UpdateAuxDisplayBottomLevel(value);
}

void RadioDeviceController::UpdateAuxDisplayBottomLevel(std::int32_t bottomLevel)
{
    // Bottom levels have an interval of their own, separate from the one for top levels.
    if (bottomLevel < RadioDeviceModel::AuxDisplayBottomLevelMin() ||
        bottomLevel > RadioDeviceModel::AuxDisplayBottomLevelMax())
        return;
    Forward(&RadioDeviceModel::AuxDisplayBottomLevel, bottomLevel, P::AuxDisplayBottomLevel,
            [&] { _backend->SetReceiverAuxDisplayBottomLevel(_deviceHandle, _receiverHandle, bottomLevel); });
}

void RadioDeviceController::SetDisplayTopLevel(std::int32_t value)
{
    if (value != _device.DisplayTopLevel)
        UpdateDisplayTopLevel(value);
}

void RadioDeviceController::UpdateDisplayTopLevel(std::int32_t topLevel)
{
    if (topLevel < RadioDeviceModel::DisplayTopLevelMin() || topLevel > RadioDeviceModel::DisplayTopLevelMax())
        return;
    Forward(&RadioDeviceModel::DisplayTopLevel, topLevel, P::DisplayTopLevel,
            [&] { _backend->SetReceiverDisplayTopLevel(_deviceHandle, _receiverHandle, topLevel); });
}

void RadioDeviceController::SetDisplayBottomLevel(std::int32_t value)
{
    if (value != _device.DisplayBottomLevel)
        UpdateDisplayBottomLevel(value);
}

void RadioDeviceController::UpdateDisplayBottomLevel(std::int32_t bottomLevel)
{
    if (bottomLevel < RadioDeviceModel::DisplayBottomLevelMin() ||
        bottomLevel > RadioDeviceModel::DisplayBottomLevelMax())
        return;
    Forward(&RadioDeviceModel::DisplayBottomLevel, bottomLevel, P::DisplayBottomLevel,
            [&] { _backend->SetReceiverDisplayBottomLevel(_deviceHandle, _receiverHandle, bottomLevel); });
}

void RadioDeviceController::SetDisplayFftRate(std::uint32_t value)
{
    if (value == _device.DisplayFftRate)
        return;
    // The limits count only when they form a proper interval. With 5 and 60, a rate of 4 or 61 is
    // ignored; with a minimum above the maximum, say 60 and 5, the test is skipped and the value
    // goes through.
    if (_device.DisplayFftRateMin <= _device.DisplayFftRateMax &&
        (value < _device.DisplayFftRateMin || value > _device.DisplayFftRateMax))
        return;
    UpdateDisplayFftRate(value);
}

void RadioDeviceController::UpdateDisplayFftRate(std::uint32_t rate)
{
    // The rate belongs to the device, so unlike the levels the call carries no receiver handle.
    Forward(&RadioDeviceModel::DisplayFftRate, rate, P::DisplayFftRate,
            [&] { _backend->SetMainDisplayFftRate(_deviceHandle, rate); });
}

// Prescale.

double RadioDeviceController::SetDisplayPrescale(std::int64_t displayOffset, double requestedBandwidth)
{
    // Stays 0 when the device is not running; the caller gets 0 whenever no usable range came
    // back.
    double rate = 0.0;
    if (_started) {
        // Set before the answer is known, so the flag stays on even when the engine returns no
        // usable rate. SetDisplayPrescaleDisable or a new start clears it.
        _displayPrescaleEnabled = true;
        rate = _backend->SetReceiverMainDisplayPrescaleEnable(_deviceHandle, _receiverHandle, displayOffset,
                                                              requestedBandwidth);
    }
    // Without a range to show the display keeps the one it has: a rate of 0 would divide by zero.
    if (std::isfinite(rate) && rate > 0.0) {
        // The engine may grant another rate than the bandwidth asked for; the model takes the
        // granted one.
        if (rate != _device.VirtualSampleRate)
            _device.VirtualSampleRate = rate;
        // The unsigned centre is clamped to the signed range and the sum saturates, so a large
        // frequency or a negative offset cannot wrap round.
        const double lowerEdge = static_cast<double>(
            SaturatingCast::Add(SaturatingCast::Clamp<std::int64_t>(_device.DeviceCenterFrequency), displayOffset));
        // The offset leads to the lower edge of the shown range, so its centre lies half a rate
        // higher. With a device centre of 100000000, an offset of -500000 and a rate of 250000,
        // the edge is 99500000 and the centre 99625000.
        const auto centre = SaturatingCast::Truncate<std::uint64_t>(lowerEdge + rate * 0.5);
        if (centre != _device.VirtualCenterFrequency)
            _device.VirtualCenterFrequency = centre;
    } else {
        rate = 0.0;
    }
    // These go out even when nothing changed or the request failed, so views read the range again
    // and drop what they assumed from the request.
    RaisePropertyChanged(P::VirtualSampleRate);
    RaisePropertyChanged(P::VirtualCenterFrequency);
    RaisePropertyChanged(P::DisplayBandFrameEnabled);
    RaisePropertyChanged(P::DisplayBandFrameStart);
    RaisePropertyChanged(P::DisplayBandFrameEnd);
    return rate;
}

void RadioDeviceController::SetDisplayPrescaleDisable()
{
    if (!_started)
        return;
    _displayPrescaleEnabled = false;
    _backend->SetReceiverMainDisplayPrescaleDisable(_deviceHandle, _receiverHandle);
    // Without prescale the display covers the whole device band again, so the virtual rate and
    // centre go back to the device's own.
    SetVirtualSampleRate(_device.DeviceSampleRate);
    SetVirtualCenterFrequency(_device.DeviceCenterFrequency);
}

// Notches.

bool RadioDeviceController::InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId)
{
    if (!_started) {
        // The caller's variable is written on this path too, so no stale id is left in it.
        notchId = 0;
        return false;
    }
    // The handles and the demodulator rate are gathered anew for each notch call, because a
    // reopened device has other handles and the rate can change in between.
    return _activeNotches.Insert({*_backend, _deviceHandle, _receiverHandle, _device.DemodSampleRate}, offset,
                                 bandwidth, notchId);
}

bool RadioDeviceController::RemoveReceiverNotch(std::uint32_t notchId)
{
    // The test comes first so that the notch list is not asked to work with handles of a stopped
    // device. False therefore means either not running or a failed removal.
    return _started &&
           _activeNotches.Remove({*_backend, _deviceHandle, _receiverHandle, _device.DemodSampleRate}, notchId);
}

bool RadioDeviceController::SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset)
{
    return _started && _activeNotches.SetOffset({*_backend, _deviceHandle, _receiverHandle, _device.DemodSampleRate},
                                                notchId, offset);
}

bool RadioDeviceController::SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth)
{
    return _started && _activeNotches.SetBandwidth({*_backend, _deviceHandle, _receiverHandle, _device.DemodSampleRate},
                                                   notchId, bandwidth);
}

// Hardware limits.

void RadioDeviceController::ClampAntenna(std::uint64_t center)
{
    const std::uint32_t maximum = _backend->GetDeviceAntennaMax(_deviceHandle, center);
    // The work below is tied to a change of the limit, so tuning within a range that has the same
    // inputs costs one query and nothing more.
    if (maximum == _antennaMax)
        return;
    SetAntennaMax(maximum);
    // A selection that is still within the limit is passed on again, although its number stays the
    // same.
    if (_device.SelectedAntenna <= maximum) {
        UpdateAntennaInput(_device.SelectedAntenna);
        return;
    }
    // The selection falls back to the first input, not to the highest one.
    if (_started && !_backend->SetDeviceAntennaInput(_deviceHandle, 0)) {
        // The engine refused, so the model keeps its old selection. It is announced all the same,
        // to make views show that value again.
        RaisePropertyChanged(P::SelectedAntenna);
        return;
    }
    // With input 3 selected and a new maximum of 2, the result is input 0. The model changes only
    // after the engine has accepted, or when the device is stopped.
    _device.SelectedAntenna = 0;
    RaisePropertyChanged(P::SelectedAntenna);
}

void RadioDeviceController::ClampLnaState(std::uint64_t center)
{
    const std::uint32_t maximum = _backend->GetDeviceLnaStateMax(_deviceHandle, center);
    if (maximum == _lnaStateMax)
        return;
    SetLnaStateMax(maximum);
    // Here the value drops to the nearest limit, unlike the antenna: state 9 with a new maximum of
    // 6 becomes 6.
    if (_device.LnaState > maximum)
        UpdateLnaState(maximum);
}

void RadioDeviceController::ClampSetPoint(double samplerate)
{
    // Only the lower limit depends on the sample rate; the upper one is asked for without it.
    const std::int32_t minimum = _backend->GetDeviceSetPointMin(_deviceHandle, samplerate);
    if (minimum != _setPointMin) {
        // The new limit is stored before the set point is moved onto it. If the minimum rises from
        // -72 to -60, a set point of -70 becomes -60, while one of -50 stays.
        SetSetPointMin(minimum);
        if (_device.SetPoint < minimum)
            UpdateSetPoint(minimum);
    }
    // Done after the lower limit, so this comparison already sees a set point raised above.
    const std::int32_t maximum = _backend->GetDeviceSetPointMax(_deviceHandle);
    if (maximum != _setPointMax) {
        SetSetPointMax(maximum);
        if (_device.SetPoint > maximum)
            UpdateSetPoint(maximum);
    }
}

// Re-reads of the device parameters the engine reports as changed: stored as they come, unfiltered,
// and not sent back.

void RadioDeviceController::ReadBackDeviceParam(ParamType type)
{
    // Writes the model field directly, because going through the setters would send the engine its
    // own value back. The name is announced even if the value is the same.
    const auto store = [this](auto member, auto value, QLatin1StringView name) {
        _device.*member = value;
        RaisePropertyChanged(name);
    };
    switch (type) {
    case ParamType::CenterFrequency:
        OnCenterFrequencyChanged();
        break;
    case ParamType::SampleRate:
        UpdateSampleRate(_backend->GetDeviceSampleRate(_deviceHandle));
        break;
    case ParamType::AntennaInput:
        store(&RadioDeviceModel::SelectedAntenna, _backend->GetDeviceAntennaInput(_deviceHandle), P::SelectedAntenna);
        break;
    case ParamType::AgcEnable:
        store(&RadioDeviceModel::DeviceAgcEnable, _backend->GetDeviceAgcEnable(_deviceHandle), P::DeviceAgcEnable);
        break;
    case ParamType::IfGainReduction:
        store(&RadioDeviceModel::IfGr, _backend->GetDeviceIfGainReduction(_deviceHandle), P::IfGr);
        break;
    case ParamType::LnaState:
        store(&RadioDeviceModel::LnaState, _backend->GetDeviceLnaState(_deviceHandle), P::LnaState);
        break;
    case ParamType::RfNotch:
        store(&RadioDeviceModel::RfNotchEnabled, _backend->GetDeviceRfNotchEnabled(_deviceHandle), P::RfNotchEnabled);
        break;
    case ParamType::DabNotch:
        store(&RadioDeviceModel::DabNotchEnabled, _backend->GetDeviceDabNotchEnabled(_deviceHandle),
              P::DabNotchEnabled);
        break;
    case ParamType::RefClockEnable:
        store(&RadioDeviceModel::RefClkOutputEnabled, _backend->GetDeviceRefClkOutputEnabled(_deviceHandle),
              P::RefClkOutputEnabled);
        break;
    case ParamType::BiasT:
        store(&RadioDeviceModel::BiasTEnabled, _backend->GetDeviceBiasTEnabled(_deviceHandle), P::BiasTEnabled);
        break;
    case ParamType::ExclusiveControl:
        // Exclusive control is kept in the controller and not in the device model, so the store
        // helper cannot serve it.
        OnExclusiveControlChanged();
        break;
    case ParamType::SetPoint:
        store(&RadioDeviceModel::SetPoint, _backend->GetDeviceSetPoint(_deviceHandle), P::SetPoint);
        break;
    case ParamType::IfAgcAttack:
        store(&RadioDeviceModel::IfAgcAttack, _backend->GetDeviceIfAgcAttack(_deviceHandle), P::IfAgcAttack);
        break;
    case ParamType::IfAgcDecay:
        store(&RadioDeviceModel::IfAgcDecay, _backend->GetDeviceIfAgcDecay(_deviceHandle), P::IfAgcDecay);
        break;
    case ParamType::IfAgcDecayDelay:
        store(&RadioDeviceModel::IfAgcDecayDelay, _backend->GetDeviceIfAgcDecayDelay(_deviceHandle),
              P::IfAgcDecayDelay);
        break;
    case ParamType::IfAgcDecayThreshold:
        store(&RadioDeviceModel::IfAgcDecayThreshold, _backend->GetDeviceIfAgcDecayThreshold(_deviceHandle),
              P::IfAgcDecayThreshold);
        break;
    case ParamType::HdrEnable:
        store(&RadioDeviceModel::HdrModeActive, _backend->GetDeviceHdrEnable(_deviceHandle), P::HdrModeActive);
        break;
    default: // the tuner mode and kinds the controller does not know
        break;
    }
}

void RadioDeviceController::OnExclusiveControlChanged()
{
    _haveExclusiveControl = _backend->GetDeviceHaveExclusiveControl(_deviceHandle);
    RaisePropertyChanged(P::HaveExclusiveControl);
    // HDR mode is switched off when control is held, the same rule the start sequence applies.
    // Without control the mode is left as reported.
    if (_haveExclusiveControl && _device.HdrModeActive)
        UpdateHdrEnable(false);
}

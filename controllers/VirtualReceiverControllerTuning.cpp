/*
 * Applies changes of tuning, filter, demodulator, view, display width and notches to one virtual
 * receiver. Outside the notch calls, a change is sent to the backend only while the receiver is
 * started, but it is recorded and announced as a property change either way. Frequency requests
 * are clamped to the visible span before they are stored. Bandwidth and demodulator changes both
 * end in one step that derives the selection filter edges from the stored model, so the model must
 * be updated before that step runs. Notch edits are refused while stopped.
 */
#include "controllers/VirtualReceiverController.h"

#include "controllers/RadioDeviceController.h"
#include "controllers/ReceiverTuning.h"
#include "controllers/SaturatingCast.h"

#include <cmath>

namespace P = RadioDeviceProperty;
using Demod = ITessaroBackend::Demodulator;
using ReceiverTuning::Signed;
using ReceiverTuning::Unsigned;

// Tuning inside the span the device shows.

void VirtualReceiverController::SetTunedFrequency(std::uint64_t frequency)
{
    // The span comes from the parent device and the live demodulator, so a stopped or parentless
    // receiver takes the request unclamped.
    if (_started && _parent) {
        ReceiverTuning::Span span = ReceiverTuning::VisibleSpan(_parent->DeviceSampleRate(), _receiver.ViewScale,
                                                                _parent->DeviceCenterFrequency(), _receiver.ViewOffset);
        ReceiverTuning::ApplyFilterMargins(
            span, _backend->GetReceiverDemodulator(DeviceHandleOfParent(), _receiverHandle), _receiver.FilterBandwidth);
        // The comparison is signed because a span near zero can have a negative low edge, which
        // would turn into a huge number in an unsigned comparison.
        const std::int64_t requested = Signed(frequency);
        if (requested > span.High)
            frequency = Unsigned(span.High);
        else if (requested < span.Low)
            frequency = Unsigned(span.Low);
    }
    UpdateTunedFrequency(frequency);
}

// Writes the frequency without clamping, so callers wanting the span limit go through
// SetTunedFrequency. There is no equality check: the same value is sent and announced again.
void VirtualReceiverController::UpdateTunedFrequency(std::uint64_t tunedFrequency)
{
    if (_started)
        _backend->SetReceiverTuneOffset(DeviceHandleOfParent(), _receiverHandle, Signed(tunedFrequency));
    _receiver.DeviceTunedFrequency = tunedFrequency;
    RaisePropertyChanged(P::DeviceTunedFrequency);
}

// Shifts the tuned frequency by the distance the centre moved. With a last centre of 100000000, a
// current centre of 100200000 and a tuned value of 100050000, the request becomes 100250000, which
// SetTunedFrequency may still clamp. Both centre fields must be set beforehand; neither is changed
// here, so a repeated call with the same pair shifts again.
void VirtualReceiverController::AdjustTunedFrequency()
{
    const std::int64_t moved =
        SaturatingCast::Add(SaturatingCast::Subtract(Signed(_currentCenterFrequency), Signed(_lastCenterFrequency)),
                            Signed(_receiver.DeviceTunedFrequency));
    const std::uint64_t frequency = Unsigned(moved);
    // An unmoved centre gives the same frequency and stops here, so the value is not clamped
    // again.
    if (frequency != _receiver.DeviceTunedFrequency)
        SetTunedFrequency(frequency);
}

// Filter and demodulator.

void VirtualReceiverController::UpdateFilterBandwidth(std::uint32_t bandwidth)
{
    std::uint32_t value = 0;
    // While started, the limit comes from the backend's current maximum and demodulator; while
    // stopped, the stored rate and demodulator stand in for them.
    if (_started) {
        const std::uint64_t device = DeviceHandleOfParent();
        const double maximum = _backend->GetReceiverMaxDemodBandwidth(device, _receiverHandle);
        const Demod demod = _backend->GetReceiverDemodulator(device, _receiverHandle);
        value = ReceiverTuning::StartedBandwidth(bandwidth, ReceiverTuning::BandwidthLimit(maximum, demod));
        _backend->SetReceiverBandwidth(device, _receiverHandle, value);
    } else {
        value = ReceiverTuning::StoppedBandwidth(bandwidth, _receiver.DemodSampleRate, _receiver.Demodulator);
    }
    _receiver.FilterBandwidth = value;
    RaisePropertyChanged(P::FilterBandwidth);
    // Must follow the store above, because the edges are computed from the model's FilterBandwidth
    // and not from an argument.
    BandwidthChanged();
}

void VirtualReceiverController::BandwidthChanged()
{
    const auto edges =
        ReceiverTuning::EdgesFor(_receiver.Demodulator, _receiver.FilterBandwidth, _receiver.CwShiftFrequencyOffset);
    // Edges that did not move are skipped, which avoids needless backend calls and notifications.
    if (edges.Lower != _receiver.SelectionFilterLower)
        UpdateSelectionFilterLower(edges.Lower);
    if (edges.Upper != _receiver.SelectionFilterUpper)
        UpdateSelectionFilterUpper(edges.Upper);
    _selectionFilterOffset = edges.Offset;
}

void VirtualReceiverController::UpdateSelectionFilterLower(std::int32_t lower)
{
    // The lambda holds the argument by reference, so it may only run before this method returns.
    Forward(&VirtualReceiverModel::SelectionFilterLower, lower, P::SelectionFilterLower,
            [&] { _backend->SetReceiverSelectionFilterLower(DeviceHandleOfParent(), _receiverHandle, lower); });
}

void VirtualReceiverController::UpdateSelectionFilterUpper(std::int32_t upper)
{
    Forward(&VirtualReceiverModel::SelectionFilterUpper, upper, P::SelectionFilterUpper,
            [&] { _backend->SetReceiverSelectionFilterUpper(DeviceHandleOfParent(), _receiverHandle, upper); });
}

void VirtualReceiverController::UpdateDemodulator(Demod demod)
{
    const std::uint64_t device = DeviceHandleOfParent();
    if (_started) {
        _backend->SetReceiverDemodulator(device, _receiverHandle, demod);
        // Sends the stored frequency again after the switch, so the backend's tuning matches the
        // model under the new demodulator.
        _backend->SetReceiverTuneOffset(device, _receiverHandle, Signed(_receiver.DeviceTunedFrequency));
    }
    SetField(_cursorType,
             demod == Demod::USB   ? FilterCursorType::USB
             : demod == Demod::LSB ? FilterCursorType::LSB
                                   : FilterCursorType::DSB,
             P::CursorType);
    _receiver.Demodulator = demod;
    RaisePropertyChanged(P::Demodulator);
    if (_started) {
        // Asked only after the new demodulator is set, so the answer belongs to it. A NaN,
        // infinite or negative answer is dropped and the previous rate stays.
        const double demodRate = _backend->GetReceiverMaxDemodBandwidth(device, _receiverHandle);
        if (std::isfinite(demodRate) && demodRate >= 0.0 && demodRate != _receiver.DemodSampleRate) {
            _receiver.DemodSampleRate = demodRate;
            RaisePropertyChanged(P::DemodSampleRate);
        }
    }
    // Runs even while stopped, since the edges depend on the demodulator as well as the bandwidth.
    BandwidthChanged();
}

// The main display's view and the output widths.

void VirtualReceiverController::SetViewOffset(std::int64_t value)
{
    if (value == _receiver.ViewOffset)
        return;
    _receiver.ViewOffset = value;
    SetMainDisplayViewOffset(value);
    RaisePropertyChanged(P::ViewOffset);
}

void VirtualReceiverController::SetViewZoom(std::uint32_t value)
{
    if (value == _receiver.ViewZoom)
        return;
    _receiver.ViewZoom = value;
    SetMainDisplayViewZoom(value);
    RaisePropertyChanged(P::ViewZoom);
}

// The backend call takes offset and zoom together, so the stored ViewOffset goes along with the
// new zoom.
void VirtualReceiverController::SetMainDisplayViewZoom(std::uint32_t zoom)
{
    if (_started)
        _backend->SetReceiverMainDisplayCenterOffset(DeviceHandleOfParent(), _receiverHandle, _receiver.ViewOffset,
                                                     zoom);
}

void VirtualReceiverController::SetMainDisplayViewOffset(std::int64_t offset)
{
    if (_started)
        _backend->SetReceiverMainDisplayOffset(DeviceHandleOfParent(), _receiverHandle, offset);
}

namespace {

// Zero is accepted. NaN has to be rejected here because it compares unequal to everything and
// would pass the callers' unchanged-value test.
bool ValidWidth(double width)
{
    return std::isfinite(width) && width >= 0.0;
}

} // namespace

void VirtualReceiverController::SetMainDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _mainDisplayWidth)
        return;
    _mainDisplayWidth = value;
    // The field keeps the exact width while the backend gets whole units rounded up, so 800.2 is
    // sent as 801. A finite double can exceed the 32-bit range, where a plain cast would be
    // undefined.
    if (_started)
        _backend->SetReceiverMainDisplayOutputWidth(DeviceHandleOfParent(), _receiverHandle,
                                                    SaturatingCast::Ceiling<std::uint32_t>(value));
    RaisePropertyChanged(P::MainDisplayWidth);
}

void VirtualReceiverController::SetAuxDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _auxDisplayWidth)
        return;
    _auxDisplayWidth = value;
    if (_started)
        _backend->SetReceiverAuxDisplayFftOutputWidth(DeviceHandleOfParent(), _receiverHandle,
                                                      SaturatingCast::Ceiling<std::uint32_t>(value));
    RaisePropertyChanged(P::AuxDisplayWidth);
}

void VirtualReceiverController::SetAudioDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _audioDisplayWidth)
        return;
    _audioDisplayWidth = value;
    if (_started)
        _backend->SetReceiverAudioFftOutputWidth(DeviceHandleOfParent(), _receiverHandle,
                                                 SaturatingCast::Ceiling<std::uint32_t>(value));
    RaisePropertyChanged(P::AudioDisplayWidth);
}

// As with the other widths, a value set while stopped is stored and announced but not sent.
void VirtualReceiverController::SetMpxDisplayWidth(double value)
{
    if (!ValidWidth(value) || value == _mpxDisplayWidth)
        return;
    _mpxDisplayWidth = value;
    if (_started)
        _backend->SetReceiverMpxFftOutputWidth(DeviceHandleOfParent(), _receiverHandle,
                                               SaturatingCast::Ceiling<std::uint32_t>(value));
    RaisePropertyChanged(P::MpxDisplayWidth);
}

// Notches.

bool VirtualReceiverController::InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth,
                                                    std::uint32_t& notchId)
{
    if (!_started) {
        // Clears the output so that a caller ignoring the result does not read a stale id.
        notchId = 0;
        return false;
    }
    // The context is built anew for each call, so the notch code works with the current handles
    // and demodulator rate.
    return _activeNotches.Insert({*_backend, DeviceHandleOfParent(), _receiverHandle, _receiver.DemodSampleRate},
                                 offset, bandwidth, notchId);
}

bool VirtualReceiverController::RemoveReceiverNotch(std::uint32_t notchId)
{
    // Short-circuiting means the parent's handle is not requested while stopped; the result is
    // simply false.
    return _started && _activeNotches.Remove(
                           {*_backend, DeviceHandleOfParent(), _receiverHandle, _receiver.DemodSampleRate}, notchId);
}

bool VirtualReceiverController::SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset)
{
    return _started &&
           _activeNotches.SetOffset({*_backend, DeviceHandleOfParent(), _receiverHandle, _receiver.DemodSampleRate},
                                    notchId, offset);
}

bool VirtualReceiverController::SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth)
{
    return _started &&
           _activeNotches.SetBandwidth({*_backend, DeviceHandleOfParent(), _receiverHandle, _receiver.DemodSampleRate},
                                       notchId, bandwidth);
}

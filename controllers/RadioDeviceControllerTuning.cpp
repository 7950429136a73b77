/*
 * Keeps the tuned frequency, device centre, sample rate and filter of one receiver in step between
 * the model in _device and the engine behind _backend. Setters such as SetDemodulator drop an
 * unchanged value and pass a new one to an Update method, which calls the engine while _started,
 * stores the value and raises the property change. Tuning requests are measured in
 * SetTunedFrequency against the visible span, which may move the centre first. A new sample rate
 * or a centre read back from the engine sends the tuned frequency through it again. Bandwidth and
 * demodulator changes end in BandwidthChanged, which reads the stored values, so these must be
 * stored beforehand.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace P = RadioDeviceProperty;
using Demod = ITessaroBackend::Demodulator;

namespace {

// The single-precision 0.8 widened to double: the centre never goes below 40 % of the rate.
constexpr double CentreFloorFactor = static_cast<double>(0.8f);

// Brings a frequency into signed 64 bits so that differences and offsets below zero can be
// computed; a value above the signed maximum stops there instead of turning negative.
std::int64_t Signed(std::uint64_t frequency)
{
    return SaturatingCast::Clamp<std::int64_t>(frequency);
}

// The way back from signed arithmetic: a result below 0 Hz becomes 0 rather than a huge unsigned
// number.
std::uint64_t Unsigned(std::int64_t frequency)
{
    return frequency < 0 ? 0 : static_cast<std::uint64_t>(frequency);
}

} // namespace

// Tuning and the visible span.

RadioDeviceController::VisibleSpan RadioDeviceController::ComputeVisibleSpan() const
{
    // With a rate of 2,000,000, a scale of 4, a centre of 100,000,000 and an offset of 100,000,
    // HalfRate is 1,000,000 and HalfSpan 250,000, so the span runs from 99,850,000 to 100,350,000.
    VisibleSpan span;
    const double rate =
        std::isfinite(_device.VirtualSampleRate) && _device.VirtualSampleRate > 0.0 ? _device.VirtualSampleRate : 0.0;
    // A scale of zero, below zero or not finite counts as 1, which also keeps the division below
    // from dividing by zero.
    const double scale =
        std::isfinite(_device.ViewScale) && _device.ViewScale > 0.0f ? static_cast<double>(_device.ViewScale) : 1.0;
    // HalfRate stays free of the scale because SetTunedFrequency needs the unzoomed half rate for
    // its lower limit on the centre.
    span.HalfRate = rate * 0.5;
    span.HalfSpan = span.HalfRate / scale;
    const double centre =
        static_cast<double>(SaturatingCast::Add(Signed(_device.VirtualCenterFrequency), _device.ViewOffset));
    span.Low = SaturatingCast::Truncate<std::int64_t>(centre - span.HalfSpan);
    span.High = SaturatingCast::Truncate<std::int64_t>(centre + span.HalfSpan);
    return span;
}

void RadioDeviceController::SetDeviceTunedFrequency(std::uint64_t value)
{
    if (value != _device.DeviceTunedFrequency)
        SetTunedFrequency(value);
}

// Tunes directly when the request lies inside the visible span less the filter's margin. Outside
// it, the request is either cut to the nearer edge or the centre moves along, depending on whether
// this controller may move the centre. An equal value is not skipped here, since UpdateSampleRate
// passes the stored frequency again to have it measured against a new span.
void RadioDeviceController::SetTunedFrequency(std::uint64_t frequency)
{
    // Before opening there is no engine receiver to ask for its demodulator, so the frequency is
    // stored without a range check.
    if (!_opened) {
        UpdateTunedFrequency(frequency);
        return;
    }
    // The centre stays put without exclusive control, in HDR mode or while the display is
    // prescaled; SetOverrideCenterFrequency tests the same three conditions.
    const bool centreMayMove = _haveExclusiveControl && !_device.HdrModeActive && !_displayPrescaleEnabled;
    const VisibleSpan span = ComputeVisibleSpan();
    std::int64_t low = span.Low;
    std::int64_t high = span.High;

    // The filter's passband has to fit as well as the tuned frequency. For NFM with a bandwidth of
    // 12,500, a span of 99,000,000 to 101,000,000 shrinks to 99,006,250 to 100,993,750. USB
    // extends upwards from the tuned frequency and LSB downwards, so those two give up the full
    // bandwidth on one side.
    const std::int64_t bandwidth = _device.FilterBandwidth;
    switch (_backend->GetReceiverDemodulator(_deviceHandle, _receiverHandle)) {
    case Demod::AM:
    case Demod::NFM:
    case Demod::WFM:
    case Demod::CW:
    case Demod::SAM:
        low = SaturatingCast::Add(low, bandwidth / 2);
        high = SaturatingCast::Subtract(high, bandwidth / 2);
        break;
    case Demod::USB:
        high = SaturatingCast::Subtract(high, bandwidth);
        break;
    case Demod::LSB:
        low = SaturatingCast::Add(low, bandwidth);
        break;
    default:
        break;
    }

    std::int64_t requested = Signed(frequency);
    if (low <= requested && requested <= high) {
        UpdateTunedFrequency(frequency);
        return;
    }
    if (!centreMayMove) {
        UpdateTunedFrequency(Unsigned(requested > high ? high : low));
        return;
    }

    // Keep the tuned frequency at its place on the display when it is visible; otherwise the request
    // becomes the centre.
    const std::int64_t centre = Signed(_device.VirtualCenterFrequency);
    const std::int64_t tuned = Signed(_device.DeviceTunedFrequency);
    // With the centre at 100,000,000 and the tuned frequency visible at 100,500,000, a request for
    // 102,000,000 gives a centre of 101,500,000, so the signal stays 500,000 above the centre.
    // Were the old tuned frequency out of view, the reference would be the centre itself and the
    // new centre 102,000,000.
    const std::int64_t reference = low <= tuned && tuned <= high ? tuned : centre;
    std::int64_t newCentre = SaturatingCast::Add(requested, SaturatingCast::Subtract(centre, reference));
    // Two lower limits follow one another, the first from the zoomed span and the second from the
    // full rate. At a rate of 2,000,000 and a scale of 4 a centre of 200,000 first stays at or
    // below HalfSpan 250,000 and becomes 200,000, then the second test lifts it to 800,000.
    if (static_cast<double>(newCentre) <= span.HalfSpan)
        newCentre = SaturatingCast::Truncate<std::int64_t>(span.HalfSpan * CentreFloorFactor);
    if (static_cast<double>(newCentre) < span.HalfRate * CentreFloorFactor)
        newCentre = SaturatingCast::Truncate<std::int64_t>(span.HalfRate * CentreFloorFactor);
    bool limited = false;
    if (newCentre > Signed(_deviceMaxCenterFrequency)) {
        newCentre = Signed(_deviceMaxCenterFrequency);
        limited = true;
    }
    // The centre is moved before the receiver is tuned. The receiver is tuned even when the engine
    // refuses the centre, as UpdateCenterFrequency reports no result.
    UpdateCenterFrequency(Unsigned(newCentre));
    if (limited && requested > high)
        requested = high;
    UpdateTunedFrequency(Unsigned(requested));
}

// Sends and stores the frequency without any range check, so callers have to limit it first. While
// not started, the value rests in the model alone.
void RadioDeviceController::UpdateTunedFrequency(std::uint64_t tunedFrequency)
{
    if (_started)
        _backend->SetReceiverTuneOffset(_deviceHandle, _receiverHandle, Signed(tunedFrequency));
    _device.DeviceTunedFrequency = tunedFrequency;
    RaisePropertyChanged(P::DeviceTunedFrequency);
}

void RadioDeviceController::SetDeviceCenterFrequency(std::uint64_t value)
{
    if (value != _device.DeviceCenterFrequency)
        UpdateCenterFrequency(value);
}

// Stores the centre unless a started engine refuses it. While stopped there is nobody to refuse,
// so the value is stored as given.
void RadioDeviceController::UpdateCenterFrequency(std::uint64_t centerFrequency)
{
    bool taken = true;
    if (_started) {
        taken = _backend->SetDeviceCenterFrequency(_deviceHandle, centerFrequency);
        if (taken) {
            // The LNA state and the antenna are clamped against the new centre, and so are touched
            // only after the engine has accepted it.
            ClampLnaState(centerFrequency);
            ClampAntenna(centerFrequency);
        }
    }
    if (taken) {
        _device.DeviceCenterFrequency = centerFrequency;
        _device.VirtualCenterFrequency = centerFrequency;
    }
    // Raised after a refusal too, so that a listener showing the requested value reads the kept
    // one again.
    RaisePropertyChanged(P::DeviceCenterFrequency);
    RaisePropertyChanged(P::VirtualCenterFrequency);
}

void RadioDeviceController::SetOverrideCenterFrequency(std::uint64_t value)
{
    // The override is stored even when the conditions below keep the centre from moving.
    _device.OverrideCenterFrequency = value;
    if (!_opened || !_haveExclusiveControl || _device.HdrModeActive || _displayPrescaleEnabled)
        return;
    // Half the sample rate is the lowest centre whose band does not reach below 0 Hz. At a rate of
    // 2,000,000 a request for 500,000 becomes 1,000,000.
    const auto lower = SaturatingCast::Truncate<std::uint64_t>(_device.DeviceSampleRate * 0.5);
    const std::uint64_t upper = _deviceMaxCenterFrequency;
    if (lower > upper)
        return; // no centre fits the device
    const std::uint64_t centre = value < lower ? lower : std::min(value, upper);
    if (centre != _device.DeviceCenterFrequency)
        UpdateCenterFrequency(centre);
    // The receiver is put on the centre directly, without the span test of SetTunedFrequency.
    UpdateTunedFrequency(centre);
    RaisePropertyChanged(P::DeviceCenterFrequency);
    RaisePropertyChanged(P::VirtualCenterFrequency);
    RaisePropertyChanged(P::DeviceTunedFrequency);
    UpdateCenterFrequency(_device.DeviceCenterFrequency);
}

// Takes over the centre the engine reports and carries the tuned frequency along by the same
// distance.
void RadioDeviceController::OnCenterFrequencyChanged()
{
    // The old centre must be read before the model is overwritten, or the receiver's distance from
    // it is lost. With 100,000,000 before, a tuned 100,250,000 and 101,000,000 now, the receiver
    // goes to 101,250,000.
    const std::uint64_t before = _device.DeviceCenterFrequency;
    const std::uint64_t now = _backend->GetDeviceCenterFrequency(_deviceHandle);
    _device.DeviceCenterFrequency = now;
    _device.VirtualCenterFrequency = now;
    RaisePropertyChanged(P::DeviceCenterFrequency);
    RaisePropertyChanged(P::VirtualCenterFrequency);
    // The receiver keeps its offset from the centre.
    const std::int64_t moved = SaturatingCast::Add(
        Signed(now), SaturatingCast::Subtract(Signed(_device.DeviceTunedFrequency), Signed(before)));
    // The model already holds the new centre here, so the span test uses it. A frequency outside
    // that span is still cut to an edge or moves the centre again.
    SetTunedFrequency(Unsigned(moved));
}

void RadioDeviceController::SetViewOffset(std::int64_t value)
{
    if (value == _device.ViewOffset)
        return;
    _device.ViewOffset = value;
    if (_started)
        _backend->SetReceiverMainDisplayOffset(_deviceHandle, _receiverHandle, value);
    RaisePropertyChanged(P::ViewOffset);
}

void RadioDeviceController::SetViewZoom(std::uint32_t value)
{
    if (value == _device.ViewZoom)
        return;
    _device.ViewZoom = value;
    if (_started)
        _backend->SetReceiverMainDisplayCenterOffset(_deviceHandle, _receiverHandle, _device.ViewOffset, value);
    RaisePropertyChanged(P::ViewZoom);
}

// Passes the offset to the engine without storing it or raising a change, so ComputeVisibleSpan
// goes on using the stored ViewOffset.
void RadioDeviceController::SetMainDisplayViewOffset(std::int64_t offset)
{
    if (_started)
        _backend->SetReceiverMainDisplayOffset(_deviceHandle, _receiverHandle, offset);
}

// Like the offset above, this zoom goes to the engine alone; it is sent together with the stored
// ViewOffset.
void RadioDeviceController::SetMainDisplayViewZoom(std::uint32_t zoom)
{
    if (_started)
        _backend->SetReceiverMainDisplayCenterOffset(_deviceHandle, _receiverHandle, _device.ViewOffset, zoom);
}

// Sample rate, filter bandwidth and demodulator.

void RadioDeviceController::SetDeviceSampleRate(double value)
{
    // Written with isfinite because NaN would pass both comparisons that follow it.
    if (!std::isfinite(value) || value <= 0.0 || value == _device.DeviceSampleRate)
        return;
    // A maximum of 0 or less sets no upper limit. A rate beyond a positive maximum is dropped
    // rather than cut down.
    if (_deviceMaxSampleRate > 0.0 && value > _deviceMaxSampleRate)
        return;
    UpdateSampleRate(value);
}

// Changes the engine's rate first, then returns the view to unzoomed and centred, stores the rate
// and tunes again. A refusal by the engine leaves before the view and the stored device rate are
// touched.
void RadioDeviceController::UpdateSampleRate(double sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        return;
    if (_started) {
        // Prescaling is ended first and the virtual rate and centre return to the device's values.
        // With the flag cleared, the SetTunedFrequency call at the end is no longer kept from
        // moving the centre by prescaling.
        if (_displayPrescaleEnabled) {
            _displayPrescaleEnabled = false;
            _backend->SetReceiverMainDisplayPrescaleDisable(_deviceHandle, _receiverHandle);
            SetVirtualSampleRate(_device.DeviceSampleRate);
            SetVirtualCenterFrequency(_device.DeviceCenterFrequency);
        }
        if (!_backend->SetDeviceSampleRate(_deviceHandle, sampleRate)) {
            RaisePropertyChanged(P::DeviceSampleRate);
            RaisePropertyChanged(P::VirtualSampleRate);
            RaisePropertyChanged(P::DemodSampleRate);
            return;
        }
        // Asked after the rate change was accepted, so the answer belongs to the new rate; an
        // answer of 0 or less leaves the stored demodulator rate alone.
        const double demodRate = _backend->GetReceiverMaxDemodBandwidth(_deviceHandle, _receiverHandle);
        if (demodRate > 0.0)
            SetDemodSampleRate(demodRate);
        ClampSetPoint(sampleRate);
    }
    // The offset is reset before the zoom because the zoom call passes ViewOffset along and must
    // send 0.
    if (_device.ViewOffset != 0) {
        _device.ViewOffset = 0;
        if (_started)
            _backend->SetReceiverMainDisplayOffset(_deviceHandle, _receiverHandle, 0);
        RaisePropertyChanged(P::ViewOffset);
    }
    if (_device.ViewZoom != 0) {
        _device.ViewZoom = 0;
        if (_started)
            _backend->SetReceiverMainDisplayCenterOffset(_deviceHandle, _receiverHandle, _device.ViewOffset, 0);
        RaisePropertyChanged(P::ViewZoom);
    }
    if (_device.ViewScale != 1.0f) {
        _device.ViewScale = 1.0f;
        RaisePropertyChanged(P::ViewScale);
    }
    _device.DeviceSampleRate = sampleRate;
    _device.VirtualSampleRate = sampleRate;
    RaisePropertyChanged(P::DeviceSampleRate);
    RaisePropertyChanged(P::VirtualSampleRate);
    RaisePropertyChanged(P::DemodSampleRate);
    // The span now follows the new rate. With the centre at 100,000,000 and a tuned 100,900,000,
    // going from 2,000,000 to 1,000,000 leaves the receiver out of view, and if the centre may
    // move it goes to 100,900,000.
    if (_started)
        SetTunedFrequency(_device.DeviceTunedFrequency);
}

// Gives whole hertz, halved for USB, LSB and CW: 48,000 allows 24,000 for USB but 48,000 for NFM.
// NaN or a negative maximum gives 0.
std::uint32_t RadioDeviceController::DemodulatorBandwidthLimit(double maximum, Demod demod)
{
    std::uint32_t limit = SaturatingCast::Truncate<std::uint32_t>(maximum);
    if (demod == Demod::USB || demod == Demod::LSB || demod == Demod::CW)
        limit /= 2;
    return limit;
}

void RadioDeviceController::SetFilterBandwidth(std::uint32_t value)
{
    if (value != _device.FilterBandwidth)
        UpdateFilterBandwidth(value);
}

void RadioDeviceController::UpdateFilterBandwidth(std::uint32_t bandwidth)
{
    constexpr std::uint32_t minimum = 100;
    constexpr std::uint32_t stoppedMaximum = 10000;
    std::uint32_t value = 0;
    if (_started) {
        const double maximum = _backend->GetReceiverMaxDemodBandwidth(_deviceHandle, _receiverHandle);
        const Demod demod = _backend->GetReceiverDemodulator(_deviceHandle, _receiverHandle);
        // The limit is applied last and wins over the minimum: an engine maximum of 150 with USB
        // gives a limit of 75, and the result is 75.
        value = std::min(std::max(bandwidth, minimum), DemodulatorBandwidthLimit(maximum, demod));
        _backend->SetReceiverBandwidth(_deviceHandle, _receiverHandle, value);
    } else {
        // A bandwidth the stored demodulator can take is kept, so that it reaches the engine at the start.
        const std::uint32_t limit =
            std::max(stoppedMaximum, DemodulatorBandwidthLimit(_device.DemodSampleRate, _device.Demodulator));
        value = std::min(std::max(bandwidth, minimum), limit);
    }
    _device.FilterBandwidth = value;
    RaisePropertyChanged(P::FilterBandwidth);
    BandwidthChanged();
}

// Derives the filter edges, relative to the tuned frequency, from the stored bandwidth,
// demodulator and CW shift. It sends just the edges that differ from the stored ones.
void RadioDeviceController::BandwidthChanged()
{
    // The cap keeps a full bandwidth, negated for LSB, within the 32-bit edges.
    const std::int64_t bandwidth =
        std::min<std::int64_t>(_device.FilterBandwidth, std::numeric_limits<std::int32_t>::max());
    const std::int64_t half = bandwidth / 2;
    const std::int64_t shift = _device.CwShiftFrequencyOffset;
    std::int64_t lower = -half;
    std::int64_t upper = half;
    std::int64_t offset = 0;
    switch (_device.Demodulator) {
    case Demod::USB:
        lower = 0;
        upper = bandwidth;
        break;
    case Demod::LSB:
        lower = -bandwidth;
        upper = 0;
        break;
    case Demod::CW:
        // A bandwidth of 500 with a shift of 700 gives the edges 450 and 950 and an offset of 700.
        lower = shift - half;
        upper = shift + half;
        offset = shift;
        break;
    default:
        break;
    }
    const auto lowerEdge = SaturatingCast::Clamp<std::int32_t>(lower);
    const auto upperEdge = SaturatingCast::Clamp<std::int32_t>(upper);
    if (lowerEdge != _device.SelectionFilterLower)
        UpdateSelectionFilterLower(lowerEdge);
    if (upperEdge != _device.SelectionFilterUpper)
        UpdateSelectionFilterUpper(upperEdge);
    _selectionFilterOffset = static_cast<std::int32_t>(offset);
}

void RadioDeviceController::SetSelectionFilterLower(std::int32_t value)
{
    if (value != _device.SelectionFilterLower)
        UpdateSelectionFilterLower(value);
}

void RadioDeviceController::SetSelectionFilterUpper(std::int32_t value)
{
    if (value != _device.SelectionFilterUpper)
        UpdateSelectionFilterUpper(value);
}

void RadioDeviceController::UpdateSelectionFilterLower(std::int32_t lower)
{
    // The lambda captures by reference and is therefore valid only while this call runs; the same
    // holds for the upper edge.
    Forward(&RadioDeviceModel::SelectionFilterLower, lower, P::SelectionFilterLower,
            [&] { _backend->SetReceiverSelectionFilterLower(_deviceHandle, _receiverHandle, lower); });
}

void RadioDeviceController::UpdateSelectionFilterUpper(std::int32_t upper)
{
    Forward(&RadioDeviceModel::SelectionFilterUpper, upper, P::SelectionFilterUpper,
            [&] { _backend->SetReceiverSelectionFilterUpper(_deviceHandle, _receiverHandle, upper); });
}

void RadioDeviceController::SetDemodulator(Demod value)
{
    if (value != _device.Demodulator)
        UpdateDemodulator(value);
}

// Switches the engine, then the model, then the filter edges. The edges come last because
// BandwidthChanged chooses them by the stored demodulator.
void RadioDeviceController::UpdateDemodulator(Demod demod)
{
    if (_started) {
        _backend->SetReceiverDemodulator(_deviceHandle, _receiverHandle, demod);
        // The stored tuned frequency is sent again after the switch, so the engine gets it with
        // the new demodulator in place.
        _backend->SetReceiverTuneOffset(_deviceHandle, _receiverHandle, Signed(_device.DeviceTunedFrequency));
    }
    // Every demodulator other than USB and LSB, CW included, gets the double-sided cursor.
    SetCursorType(demod == Demod::USB   ? FilterCursorType::USB
                  : demod == Demod::LSB ? FilterCursorType::LSB
                                        : FilterCursorType::DSB);
    _device.Demodulator = demod;
    RaisePropertyChanged(P::Demodulator);
    // Without a receiver to ask the engine answers 0: the stored bandwidth stays.
    const double demodRate = _backend->GetReceiverMaxDemodBandwidth(_deviceHandle, _receiverHandle);
    if (std::isfinite(demodRate) && demodRate > 0.0 && demodRate != _device.DemodSampleRate) {
        _device.DemodSampleRate = demodRate;
        RaisePropertyChanged(P::DemodSampleRate);
    }
    BandwidthChanged();
}

/*
 * Stands between the device's stream thread and the program's callbacks. OnIq passes a block to
 * the chain under the delivery lock, and the chain's results come back through the Deliver...
 * methods, which take that lock again on the same thread. Starting, stopping, pausing, removal and
 * chain replacement use it too, so they wait for a block in progress on another thread. Settings
 * have a separate lock, which the methods here take inside the delivery lock and not the other way
 * round.
 */
#include "tessaro/device/Receiver.h"

#include "tessaro/device/Device.h"
#include "tessaro/device/ReceiverChainFactory.h"
#include "tessaro/display/SpectrumRenderer.h"
#include "tessaro/dsp/ReceiverChain.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

Receiver::Receiver(Device& device, std::uint64_t id) : _device(device), _id(id)
{
    // The other members are built by now, so the factory can use the receiver. It may return null;
    // OnIq then drops its blocks.
    _chain = CreateReceiverChain(*this);
}

Receiver::~Receiver() = default;

ReceiverSettings Receiver::Settings() const
{
    std::lock_guard lock(_settingsMutex);
    return _settings;
}

double Receiver::MaxDemodBandwidth() const
{
    std::int32_t demodulator;
    {
        std::lock_guard lock(_settingsMutex);
        // Copied out so that the settings lock is free again before the device is asked for its
        // state.
        demodulator = _settings.demodulator;
    }
    // The channel rate the demodulator gets from the device's rate.
    return dsp::ReceiverChain::ChannelRate(static_cast<dsp::Demodulator>(demodulator), _device.State().sampleRate);
}

void Receiver::Start()
{
    std::lock_guard lock(_deliveryMutex);
    if (_removed || _started)
        return;
    // The reset is only noted here. OnIq carries it out, so it runs on the stream thread just
    // before the first block. Starting twice does not repeat it.
    _needsReset = true;
    _started = true;
}

void Receiver::Stop()
{
    std::lock_guard lock(_deliveryMutex);
    // Told before the flag falls, so what the chain still delivers from Stopped reaches the
    // callbacks. A second Stop does not tell it again.
    if (_started && _chain)
        _chain->Stopped(*this);
    _started = false;
}

void Receiver::Pause()
{
    std::lock_guard lock(_deliveryMutex);
    // Neither _started nor _needsReset changes, so the chain continues without a Reset when blocks
    // return.
    if (_started && !_removed && _chain)
        _chain->Paused(*this);
}

void ReceiverCallbacks::Clear()
{
    mainDisplayFft.Set(nullptr);
    auxFft.Set(nullptr);
    audioFft.Set(nullptr);
    mpxFft.Set(nullptr);
    audio.Set(nullptr);
    rdsConstellation.Set(nullptr);
    rdsUpdate.Set(nullptr);
    samOffset.Set(nullptr);
    powerMeasurement.Set(nullptr);
    gain.Set(nullptr);
    overload.Set(nullptr);
    hdrMode.Set(nullptr);
    wfmStereo.Set(nullptr);
    playbackStats.Set(nullptr);
}

void Receiver::MarkRemoved()
{
    std::unique_ptr<IReceiverChain> chain;
    {
        std::lock_guard lock(_deliveryMutex);
        if (_started && _chain)
            _chain->Stopped(*this);
        _started = false;
        _removed = true;
        // Moved out so that the chain is destroyed after the lock is released; a destructor that
        // waits for other threads then does not hold up callers of this receiver.
        chain = std::move(_chain);
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<std::uint8_t>().swap(_row);
    }
    // Its buffers, filters and output go; nothing calls it any more.
    chain.reset();
    // Comes after _removed is set, so no new delivery can begin while the slots are emptied.
    _callbacks.Clear();
}

AudioOutputCounts Receiver::AudioCounts()
{
    std::lock_guard lock(_deliveryMutex);
    // Without a chain, as after removal, the counts are default ones.
    return _chain ? _chain->AudioCounts() : AudioOutputCounts{};
}

template <typename DeliverFn> void Receiver::Deliver(DeliverFn&& deliver)
{
    // The mutex must be recursive: during Process this thread already holds it from OnIq. The
    // flags are tested after locking, so a delivery that waited for Stop is dropped, as is the
    // rest of a block once a callback stops the receiver.
    std::lock_guard lock(_deliveryMutex);
    if (_started && !_removed)
        deliver();
}

void Receiver::OnIq(const IqBlock& block)
{
    std::lock_guard lock(_deliveryMutex);
    if (!_started || _removed || !_chain)
        return;
    // Also covers a chain put in by SetChain while the receiver runs: it is reset before its first
    // block.
    if (_needsReset) {
        _needsReset = false;
        _chain->Reset(*this);
    }
    _chain->Process(block, *this);
}

bool Receiver::WantsMainDisplay() const
{
    // Read without the delivery lock, so the answer is a hint that saves work; OnMainDisplayFrame
    // tests again under the lock.
    return _started && _callbacks.mainDisplayFft.Get() != nullptr;
}

void Receiver::OnMainDisplayFrame(const float* powerDb, std::size_t count, double sampleRate)
{
    std::lock_guard lock(_deliveryMutex);
    if (!_started || _removed)
        return;
    // Looked up before rendering, so that no row is made when nobody listens.
    auto peer = _callbacks.mainDisplayFft.Get();
    if (!peer)
        return;
    std::int32_t top, bottom;
    std::uint32_t width;
    double low, high;
    {
        // Held just while the numbers are copied; rendering and the callback run without it, so
        // changing a setting does not wait for them.
        std::lock_guard settingsLock(_settingsMutex);
        const ReceiverSettings& s = _settings;
        top = s.mainTopLevel;
        bottom = s.mainBottomLevel;
        width = s.mainOutputWidth;
        if (s.prescale) {
            low = static_cast<double>(s.prescaleOffset);
            high = low + s.prescaleSpan;
        } else {
            // Two zoom steps roughly halve the span. At a rate of 2,000,000, zoom 2 gives about
            // 1,002,374 Hz, and an offset of 100,000 places it from about -401,187 to 601,187 Hz
            // around the centre. The cap of 40 divides the rate by at most a million.
            const double span = sampleRate / std::pow(10.0, 0.15 * std::min<std::uint32_t>(s.mainViewZoom, 40));
            low = static_cast<double>(s.mainViewOffset) - span / 2.0;
            high = low + span;
        }
    }
    // Bin k is centred on -rate / 2 + k * rate / count, so the bins start half a bin below -rate / 2.
    const double step = sampleRate / static_cast<double>(std::max<std::size_t>(count, 1));
    // With 4 bins at a rate of 8 the step is 2 and the edges are -5 and 3, which puts the bin
    // centres at -4, -2, 0 and 2.
    SpectrumRenderer::Render(powerDb, count, -sampleRate / 2.0 - step / 2.0, sampleRate / 2.0 - step / 2.0, low, high,
                             top, bottom, width, _row);
    // _row is reused from frame to frame, so its contents hold until the next one is rendered.
    peer->Invoke(_id, _row.data(), static_cast<std::uint32_t>(_row.size()));
}

void Receiver::DeliverAudio(const float* interleaved, std::uint32_t floats, bool squelchMuted)
{
    Deliver([&] { _callbacks.audio.Invoke(_id, interleaved, floats, static_cast<std::int32_t>(squelchMuted)); });
}

void Receiver::DeliverAuxFft(const std::uint8_t* bins, std::uint32_t length)
{
    Deliver([&] { _callbacks.auxFft.Invoke(_id, bins, length); });
}

void Receiver::DeliverAudioFft(const std::uint8_t* bins, std::uint32_t length)
{
    Deliver([&] { _callbacks.audioFft.Invoke(_id, bins, length); });
}

void Receiver::DeliverMpxFft(const std::uint8_t* bins, std::uint32_t length)
{
    Deliver([&] { _callbacks.mpxFft.Invoke(_id, bins, length); });
}

void Receiver::DeliverRdsConstellation(const float* points, std::uint32_t floats)
{
    Deliver([&] { _callbacks.rdsConstellation.Invoke(_id, points, floats); });
}

void Receiver::DeliverRdsUpdate(std::int32_t updateType, std::uint16_t piCode, const char* ps, const char* radioText,
                                const char* pty, bool isAText)
{
    Deliver([&] {
        _callbacks.rdsUpdate.Invoke(_id, updateType, piCode, ps, radioText, pty, static_cast<std::int32_t>(isAText));
    });
}

void Receiver::DeliverSamOffset(float offset)
{
    Deliver([&] {
        // Read at delivery time, so switching the report off works at once, even if the chain
        // still has an older copy of the settings.
        if (Settings().samReportOffset)
            _callbacks.samOffset.Invoke(_id, offset);
    });
}

void Receiver::DeliverPowerMeasurement(float smeterValue, float powerMeasurement, float snr)
{
    Deliver([&] { _callbacks.powerMeasurement.Invoke(_id, smeterValue, powerMeasurement, snr); });
}

void Receiver::DeliverGain(float gain, std::uint32_t ifgr)
{
    Deliver([&] { _callbacks.gain.Invoke(_id, gain, ifgr); });
}

void Receiver::DeliverOverload(bool overload)
{
    Deliver([&] { _callbacks.overload.Invoke(_id, static_cast<std::int32_t>(overload)); });
}

void Receiver::DeliverHdrMode(bool hdrMode)
{
    Deliver([&] { _callbacks.hdrMode.Invoke(_id, static_cast<std::int32_t>(hdrMode)); });
}

void Receiver::DeliverWfmStereo(bool locked)
{
    Deliver([&] { _callbacks.wfmStereo.Invoke(_id, static_cast<std::int32_t>(locked)); });
}

void Receiver::DeliverPlaybackStats(std::uint32_t totalSeconds, std::uint32_t currentSeconds, bool stop)
{
    Deliver(
        [&] { _callbacks.playbackStats.Invoke(_id, totalSeconds, currentSeconds, static_cast<std::int32_t>(stop)); });
}

void Receiver::DeliverMainDisplayRow(const std::uint8_t* bins, std::uint32_t length)
{
    // Uses the same slot as OnMainDisplayFrame, so the program receives both kinds of row through
    // one callback.
    Deliver([&] { _callbacks.mainDisplayFft.Invoke(_id, bins, length); });
}

void Receiver::SetChain(std::unique_ptr<IReceiverChain> chain)
{
    {
        std::lock_guard lock(_deliveryMutex);
        if (_removed)
            return; // a removed receiver keeps no chain; `chain` goes with this call
        if (_started && _chain)
            _chain->Stopped(*this);
        // After the swap the parameter owns the old chain and frees it once the lock is gone.
        // _started is left alone, so a running receiver goes on with the new chain at its next
        // block.
        _chain.swap(chain);
        _needsReset = true;
    }
    // The old chain is freed outside the delivery lock, as at removal.
}

} // namespace tessaro

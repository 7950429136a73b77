/*
 * Turns the receiver's IQ blocks into channel messages for one client session. Process picks up
 * the receiver's settings when their version changes, keeps a decimator that fits the block's rate
 * and the demodulator, shifts the tuned frequency to the centre and sends what comes out through
 * the session. The session is held by reference, so the chain has to be taken off its receiver
 * before the session goes.
 */
#include "tessaro/server/ChannelIqChain.h"

#include "tessaro/device/Receiver.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/server/ClientSession.h"

#include <algorithm>

namespace tessaro {

ChannelIqChain::ChannelIqChain(ClientSession& session, std::uint64_t clientReceiver)
    : _session(session), _clientReceiver(clientReceiver)
{}

void ChannelIqChain::Reset(Receiver&)
{
    _settingsVersion = 0;
    if (_decimator)
        _decimator->Reset();
}

void ChannelIqChain::Process(const IqBlock& block, Receiver& receiver)
{
    if (receiver.SettingsVersion() != _settingsVersion) {
        _settingsVersion = receiver.SettingsVersion();
        _settings = receiver.Settings();
    }
    const std::int32_t demodulator = std::clamp(_settings.demodulator, 1, 8);
    const double minimum = dsp::ReceiverChain::MinimumChannelRate(static_cast<dsp::Demodulator>(demodulator));
    // Rebuilding drops the filter state, so it happens only when the input rate or the
    // demodulator's minimum rate changes; retuning just moves the offset.
    if (!_decimator || _decimator->InputRate() != block.sampleRate || _minimumRate != minimum) {
        _decimator = std::make_unique<dsp::ChannelDecimator>(block.sampleRate, minimum);
        _minimumRate = minimum;
    }
    // The channel's filters carry their state across a jump of the stream (a recording that starts
    // over), as a local receiver's do: reset there, they would click at every loop.
    _decimator->SetOffset(static_cast<double>(_settings.tuneFrequency) - static_cast<double>(block.centerFrequency));
    _channel.resize(_decimator->MaxOutput(block.count));
    const std::size_t produced = _decimator->Execute(block.samples, block.count, _channel.data());

    protocol::ChannelIq message;
    message.time = protocol::MonotonicNanoseconds();
    message.receiver = _clientReceiver;
    message.sampleRate = _decimator->OutputRate();
    message.centerFrequency = _settings.tuneFrequency;
    const auto* values = reinterpret_cast<const float*>(_channel.data());
    for (std::size_t at = 0; at < produced; at += protocol::MaxSamples) {
        const std::size_t n = std::min(produced - at, protocol::MaxSamples);
        message.scale = protocol::PackSamples(values + 2 * at, 2 * n, message.samples);
        _session.SendMedia(protocol::Encode(message));
    }
}

} // namespace tessaro

#pragma once

#include "tessaro/device/IReceiverChain.h"
#include "tessaro/device/ReceiverSettings.h"
#include "tessaro/dsp/ChannelDecimator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class ClientSession;

// What a server's receiver runs for a channel-IQ client: the channel around the receiver's tuned
// frequency, brought down to the rate its demodulator works at, goes to the client, which
// demodulates it.
class ChannelIqChain final : public IReceiverChain
{
public:
    ChannelIqChain(ClientSession& session, std::uint64_t clientReceiver);

    void Process(const IqBlock& block, Receiver& receiver) override;
    void Reset(Receiver& receiver) override;

private:
    ClientSession& _session;
    const std::uint64_t _clientReceiver;
    std::uint64_t _settingsVersion = 0;
    ReceiverSettings _settings;
    std::unique_ptr<dsp::ChannelDecimator> _decimator;
    double _minimumRate = 0.0;
    std::vector<std::complex<float>> _channel;
};

} // namespace tessaro

#pragma once

#include "tessaro/device/IReceiverChain.h"

#include <functional>
#include <memory>

namespace tessaro {

// Makes the chain of every new receiver; without a factory receivers demodulate nothing.
using ReceiverChainFactory = std::function<std::unique_ptr<IReceiverChain>(Receiver&)>;
void SetReceiverChainFactory(ReceiverChainFactory factory);
std::unique_ptr<IReceiverChain> CreateReceiverChain(Receiver& receiver);

} // namespace tessaro

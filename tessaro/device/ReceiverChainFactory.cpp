/*
 * Keeps one process-wide factory behind a mutex and calls a copy of it for each new chain.
 */
#include "tessaro/device/ReceiverChainFactory.h"

#include <mutex>

namespace tessaro {

namespace {

std::mutex factoryMutex;
ReceiverChainFactory chainFactory;

} // namespace

void SetReceiverChainFactory(ReceiverChainFactory factory)
{
    std::lock_guard lock(factoryMutex);
    chainFactory = std::move(factory);
}

std::unique_ptr<IReceiverChain> CreateReceiverChain(Receiver& receiver)
{
    ReceiverChainFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        // Copied so that the factory runs unlocked and may itself use these two functions.
        factory = chainFactory;
    }
    return factory ? factory(receiver) : nullptr;
}

} // namespace tessaro

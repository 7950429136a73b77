#include "controllers/ITessaroBackendSingleton.h"

#include <atomic>

namespace {

// Installed on the UI thread before any engine thread runs; atomic so that any thread reads it whole.
std::atomic<ITessaroBackend*> installedBackend{nullptr};

} // namespace

void ITessaroBackendSingleton::Initialise(ITessaroBackend* backend)
{
    installedBackend.store(backend, std::memory_order_release);
}

ITessaroBackend* ITessaroBackendSingleton::Instance()
{
    return installedBackend.load(std::memory_order_acquire);
}

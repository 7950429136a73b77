// Kept apart from the resampler's signal code: the banks are shared between threads, so this file
// is built for the thread sanitizer even where the signal blocks are not.
#include "tessaro/dsp/Resampler.h"

#include <map>
#include <mutex>
#include <tuple>

namespace tessaro::dsp {

std::shared_ptr<const ResamplerBank> ResamplerBank::Shared(double inputRate, double cutoff, double stopEdge,
                                                           double attenuationDb, std::size_t phases, std::size_t taps)
{
    using Key = std::tuple<double, double, double, double, std::size_t, std::size_t>;
    static std::mutex mutex;
    static std::map<Key, std::weak_ptr<const ResamplerBank>> banks;
    const Key key{inputRate, cutoff, stopEdge, attenuationDb, phases, taps};
    std::lock_guard lock(mutex);
    // Banks no longer held go, so that the map stays as small as the banks in use.
    for (auto it = banks.begin(); it != banks.end();)
        it = it->second.expired() ? banks.erase(it) : std::next(it);
    std::weak_ptr<const ResamplerBank>& entry = banks[key];
    std::shared_ptr<const ResamplerBank> bank = entry.lock();
    if (!bank) {
        bank = std::make_shared<const ResamplerBank>(inputRate, cutoff, stopEdge, attenuationDb, phases, taps);
        entry = bank;
    }
    return bank;
}

} // namespace tessaro::dsp

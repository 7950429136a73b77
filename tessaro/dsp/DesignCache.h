#pragma once

#include <map>
#include <mutex>
#include <utility>

namespace tessaro::dsp {

// Filter designs kept for the whole process by what they were designed from: a design takes
// milliseconds, and every chain built again asks for the same ones. Make it with `new` and never
// destroy it: a stream thread may still build a chain while the process ends.
template <typename Key, typename Value> class DesignCache
{
public:
    // The value for `key`, made by `make()` outside the lock the first time it is asked for.
    template <typename Make> Value Get(const Key& key, Make make)
    {
        {
            std::lock_guard lock(_mutex);
            if (const auto found = _values.find(key); found != _values.end())
                return found->second;
        }
        Value value = make();
        std::lock_guard lock(_mutex);
        return _values.emplace(key, std::move(value)).first->second;
    }

private:
    std::mutex _mutex;
    std::map<Key, Value> _values;
};

} // namespace tessaro::dsp

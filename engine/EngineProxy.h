#pragma once

#include <mutex>
#include <utility>

// What every proxy of an engine object holds: the object's address and whether the program owns it.
// Release frees an owned object once, whichever thread gets there first; a borrowed one is only
// forgotten. Proxies move but do not copy.
class EngineProxy
{
public:
    using ReleaseFunction = void (*)(void* cPtr);

    EngineProxy(void* cPtr, bool cMemoryOwn, ReleaseFunction release)
        : cPtr(cPtr), cMemoryOwn(cMemoryOwn), _release(release)
    {}
    EngineProxy(EngineProxy&& other) noexcept
    {
        std::lock_guard lock(other._lock);
        cPtr = std::exchange(other.cPtr, nullptr);
        cMemoryOwn = std::exchange(other.cMemoryOwn, false);
        _release = other._release;
    }
    EngineProxy& operator=(EngineProxy&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::scoped_lock lock(_lock, other._lock);
            cPtr = std::exchange(other.cPtr, nullptr);
            cMemoryOwn = std::exchange(other.cMemoryOwn, false);
            _release = other._release;
        }
        return *this;
    }
    EngineProxy(const EngineProxy&) = delete;
    EngineProxy& operator=(const EngineProxy&) = delete;
    virtual ~EngineProxy() { Release(); }

    void Release()
    {
        std::lock_guard lock(_lock);
        if (!cPtr)
            return;
        if (cMemoryOwn) {
            cMemoryOwn = false;
            if (_release)
                _release(cPtr);
        }
        cPtr = nullptr;
    }

    static void* getCPtr(const EngineProxy* proxy) { return proxy ? proxy->cPtr : nullptr; }
    void* CPtr() const { return cPtr; }
    bool MemoryOwn() const { return cMemoryOwn; }

protected:
    void* cPtr = nullptr;
    bool cMemoryOwn = false;

private:
    ReleaseFunction _release = nullptr;
    std::mutex _lock;
};

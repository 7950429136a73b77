#pragma once

#include "engine/UiDispatcher.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Copies the engine's array into `buffer`. A length other than the buffer's installs a new array of
// exactly that length (made before the old one goes, so it never takes the old one's place); the same
// length overwrites the buffer in place.
template <typename T> void CopyIntoReusableArray(std::vector<T>& buffer, const T* data, std::uint32_t length)
{
    if (buffer.size() != length)
        buffer = std::vector<T>(length);
    if (length != 0)
        std::memcpy(buffer.data(), data, length * sizeof(T));
}

// Whether the actions that one callback object posted may still call its listener: not once the
// callback object is destroyed, nor once a listener that is a QObject is gone. Run is called on the UI
// thread; Close, from the callback object's destructor on any thread, waits for a call in progress
// (and may come from within that call).
class PostedDeliveryGuard
{
public:
    template <typename Listener>
    explicit PostedDeliveryGuard(Listener* listener)
        : _listenerObject(dynamic_cast<QObject*>(listener)), _watchesListener(!_listenerObject.isNull())
    {}
    PostedDeliveryGuard(const PostedDeliveryGuard&) = delete;
    PostedDeliveryGuard& operator=(const PostedDeliveryGuard&) = delete;

    template <typename Call> void Run(Call&& call)
    {
        std::lock_guard lock(_mutex);
        if (_open && (!_watchesListener || _listenerObject))
            call();
    }

    void Close()
    {
        std::lock_guard lock(_mutex);
        _open = false;
    }

private:
    std::recursive_mutex _mutex;
    bool _open = true;
    QPointer<QObject> _listenerObject;
    bool _watchesListener;
};

// The blocks of one callback object's posted deliveries. Every delivery fills a block of its own,
// which comes back when its action has run, so no block is overwritten while it waits or is read.
// Blocks of the current length are reused: a steady stream allocates nothing once there are enough
// blocks for the deliveries in flight. A new length makes new blocks; blocks of an old length, and
// free blocks beyond a few, are freed when they come back.
template <typename T> class DeliveryBlockPool
{
public:
    using Block = std::vector<T>;

    // A block of exactly `length` elements, with unspecified contents.
    Block* Take(std::size_t length)
    {
        std::lock_guard lock(_mutex);
        if (length == _length && !_free.empty()) {
            Block* block = _free.back();
            _free.pop_back();
            return block;
        }
        Block* fresh = Allocate(length);
        if (length != _length) {
            _length = length;
            for (Block* block : _free)
                Erase(block);
            _free.clear();
        }
        return fresh;
    }

    void Return(Block* block)
    {
        std::lock_guard lock(_mutex);
        if (block->size() == _length && _free.size() < MaxFreeBlocks)
            _free.push_back(block); // capacity reserved when the block was made
        else
            Erase(block);
    }

    std::size_t BlockCount() const
    {
        std::lock_guard lock(_mutex);
        return _blocks.size();
    }

private:
    static constexpr std::size_t MaxFreeBlocks = 16;

    Block* Allocate(std::size_t length)
    {
        _blocks.push_back(std::make_unique<Block>(length));
        _free.reserve(_blocks.size());
        return _blocks.back().get();
    }

    void Erase(Block* block)
    {
        auto found = std::find_if(_blocks.begin(), _blocks.end(), [block](const auto& b) { return b.get() == block; });
        if (found == _blocks.end())
            return;
        std::swap(*found, _blocks.back());
        _blocks.pop_back();
    }

    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<Block>> _blocks; // every block, free or in flight
    std::vector<Block*> _free;
    std::size_t _length = 0;
};

// How much one callback object may have waiting for the UI thread: about two seconds of arrivals,
// and never more elements than two seconds of the fastest device stream.
struct InFlightLimits
{
    using Clock = std::chrono::steady_clock;
    Clock::duration maxWait = std::chrono::seconds(2);
    std::size_t maxElements = std::size_t(1) << 25;
    Clock::time_point (*now)() = &Clock::now;
};

// The blocks posted and not yet run, in posting order (the order their actions run in). A new block
// is dropped, and counted, while the oldest one has waited maxWait or the new one would pass
// maxElements; a block alone always goes.
class InFlightBlocks
{
public:
    explicit InFlightBlocks(InFlightLimits limits = {}) : _limits(limits) {}

    bool Admit(std::size_t length)
    {
        const auto now = _limits.now();
        std::lock_guard lock(_mutex);
        if (!_posted.empty() &&
            (now - _posted.front() >= _limits.maxWait || _elements + length > _limits.maxElements)) {
            _dropped.fetch_add(1, std::memory_order_relaxed);
            DroppedInProcess().fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        _posted.push_back(now);
        _elements += length;
        return true;
    }

    void Done(std::size_t length)
    {
        std::lock_guard lock(_mutex);
        if (!_posted.empty())
            _posted.pop_front();
        _elements -= std::min(_elements, length);
    }

    std::uint64_t Dropped() const { return _dropped.load(std::memory_order_relaxed); }
    // Every block any callback object of this process dropped so far (for a soak run or a benchmark).
    static std::atomic<std::uint64_t>& DroppedInProcess()
    {
        static std::atomic<std::uint64_t> dropped{0};
        return dropped;
    }

private:
    const InFlightLimits _limits;
    std::mutex _mutex;
    std::deque<InFlightLimits::Clock::time_point> _posted;
    std::size_t _elements = 0;
    std::atomic<std::uint64_t> _dropped{0};
};

// What the posted actions of an array callback object share with it; kept alive by every action that
// is still queued.
template <typename T> struct PostedBlocks
{
    template <typename Listener>
    explicit PostedBlocks(Listener* listener, InFlightLimits limits = {}) : guard(listener), inFlight(limits)
    {}

    PostedDeliveryGuard guard;
    DeliveryBlockPool<T> pool;
    InFlightBlocks inFlight;
};

// Copies `length` elements into a block of their own and queues `call(block)` for the UI thread;
// the block goes back to the pool once the action has run, whether or not the guard let the call
// through. Nothing is copied when the in-flight limit drops the block.
template <typename T, typename Call>
void PostBlock(const std::shared_ptr<PostedBlocks<T>>& state, const T* data, std::size_t length, Call call)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !state->inFlight.Admit(length))
        return;
    std::vector<T>* block = state->pool.Take(length);
    if (length != 0)
        std::memcpy(block->data(), data, length * sizeof(T));
    UiDispatcher::Post(application, [state, block, call]() {
        struct GiveBack
        {
            PostedBlocks<T>& state;
            std::vector<T>* block;
            ~GiveBack()
            {
                state.inFlight.Done(block->size());
                state.pool.Return(block);
            }
        } giveBack{*state, block};
        state->guard.Run([&] { call(static_cast<const std::vector<T>&>(*block)); });
    });
}

// Queues `call()` for the UI thread, as far as the guard lets it through.
template <typename Call> void PostGuarded(const std::shared_ptr<PostedDeliveryGuard>& guard, Call call)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        UiDispatcher::Post(application, [guard, call]() { guard->Run(call); });
}

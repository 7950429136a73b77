#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace NotificationDetail {

// The handlers this thread is calling right now, innermost last.
inline thread_local std::vector<const void*> runningHandlers;

} // namespace NotificationDetail

// A notification raised on engine threads. Subscribers are called in the order they subscribed.
// Subscribing and unsubscribing replace an immutable list of handlers and never wait for a delivery,
// except that Unsubscribe waits for its own handler while that runs on another thread: nothing is
// called after Unsubscribe returns. A handler may subscribe or unsubscribe, itself included.
template <typename... Args> class Notification
{
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler)
    {
        std::lock_guard lock(_mutex);
        const Token token = ++_lastToken;
        auto handlers = std::make_shared<List>(*_handlers);
        handlers->push_back(std::make_shared<Entry>(token, std::move(handler)));
        _handlers = std::move(handlers);
        return token;
    }

    void Unsubscribe(Token token)
    {
        std::shared_ptr<Entry> removed;
        {
            std::lock_guard lock(_mutex);
            auto handlers = std::make_shared<List>();
            for (const auto& entry : *_handlers) {
                if (entry->token == token)
                    removed = entry;
                else
                    handlers->push_back(entry);
            }
            if (!removed)
                return;
            _handlers = std::move(handlers);
        }
        removed->removed.store(true);
        // Calls of this handler further up this thread's own stack finish after we return.
        int own = 0;
        for (const void* running : NotificationDetail::runningHandlers)
            own += running == removed.get() ? 1 : 0;
        for (int running = removed->running.load(); running > own; running = removed->running.load())
            removed->running.wait(running);
    }

    bool HasSubscribers() const { return !Snapshot()->empty(); }

    void Raise(Args... args) const
    {
        const auto handlers = Snapshot();
        for (const auto& entry : *handlers) {
            // Counted before the check, so that an Unsubscribe either sees the call or stops it.
            const InFlight inFlight(*entry);
            if (entry->removed.load())
                continue;
            NotificationDetail::runningHandlers.push_back(entry.get());
            struct Running
            {
                ~Running() { NotificationDetail::runningHandlers.pop_back(); }
            } running;
            entry->handler(args...);
        }
    }

private:
    struct Entry
    {
        Entry(Token t, Handler h) : token(t), handler(std::move(h)) {}
        const Token token;
        const Handler handler;
        std::atomic<bool> removed{false};
        std::atomic<int> running{0};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    class InFlight
    {
    public:
        explicit InFlight(Entry& entry) : _entry(entry) { _entry.running.fetch_add(1); }
        ~InFlight()
        {
            _entry.running.fetch_sub(1);
            if (_entry.removed.load())
                _entry.running.notify_all();
        }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;

    private:
        Entry& _entry;
    };

    std::shared_ptr<const List> Snapshot() const
    {
        std::lock_guard lock(_mutex);
        return _handlers;
    }

    mutable std::mutex _mutex; // held only to swap or copy the list
    std::shared_ptr<const List> _handlers = std::make_shared<List>();
    Token _lastToken = 0;
};

#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

// A notification raised on engine threads. Subscribers are called in the order they subscribed.
// Unsubscribe waits for a delivery in progress, so nothing is called after it returns; a handler
// must not subscribe or unsubscribe on the notification that is calling it.
template <typename... Args>
class Notification
{
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler)
    {
        std::unique_lock lock(_mutex);
        const Token token = ++_lastToken;
        _handlers.emplace_back(token, std::move(handler));
        return token;
    }

    void Unsubscribe(Token token)
    {
        std::unique_lock lock(_mutex);
        std::erase_if(_handlers, [token](const auto& entry) { return entry.first == token; });
    }

    bool HasSubscribers() const
    {
        std::shared_lock lock(_mutex);
        return !_handlers.empty();
    }

    void Raise(Args... args) const
    {
        std::shared_lock lock(_mutex);
        for (const auto& entry : _handlers)
            entry.second(args...);
    }

private:
    mutable std::shared_mutex _mutex;
    std::vector<std::pair<Token, Handler>> _handlers;
    Token _lastToken = 0;
};

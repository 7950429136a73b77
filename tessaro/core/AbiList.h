#pragma once

#include <cstddef>
#include <utility>

namespace tessaro {

// The doubly linked list behind the engine's list entry points. Positions are node addresses; null is
// the end. A position is checked against the list before use, so a stale or foreign one is refused
// instead of followed. `readOnly` lists (the engine's own device list) refuse every change.
template <typename T> class AbiList
{
public:
    struct Node
    {
        T value;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    AbiList() = default;
    AbiList(const AbiList& other)
    {
        for (Node* node = other._first; node; node = node->next)
            AddLast(node->value);
    }
    AbiList& operator=(const AbiList&) = delete;
    ~AbiList() { Clear(); }

    bool readOnly = false;

    std::size_t Count() const { return _count; }
    Node* First() const { return _first; }
    Node* Last() const { return _last; }

    bool Contains(const Node* position) const
    {
        if (!position)
            return false;
        for (Node* node = _first; node; node = node->next)
            if (node == position)
                return true;
        return false;
    }

    Node* AddLast(T value) { return InsertBefore(nullptr, std::move(value)); }
    Node* AddFirst(T value) { return InsertBefore(_first, std::move(value)); }

    // Inserts before `position`, or at the back when it is null.
    Node* InsertBefore(Node* position, T value)
    {
        Node* node = new Node{std::move(value)};
        node->next = position;
        node->prev = position ? position->prev : _last;
        (node->prev ? node->prev->next : _first) = node;
        (position ? position->prev : _last) = node;
        ++_count;
        return node;
    }

    void Remove(Node* node)
    {
        (node->prev ? node->prev->next : _first) = node->next;
        (node->next ? node->next->prev : _last) = node->prev;
        --_count;
        delete node;
    }

    void Clear()
    {
        while (_first)
            Remove(_first);
    }

private:
    Node* _first = nullptr;
    Node* _last = nullptr;
    std::size_t _count = 0;
};

} // namespace tessaro

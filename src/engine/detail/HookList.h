#pragma once
// An intrusive doubly linked list: the frame queue and the scopes link coroutine promises without
// allocating, and a promise unlinks itself in O(1) when its frame is destroyed.
#include <cstddef>

namespace engine::detail {

struct ListHook {
    ListHook* prev = nullptr;
    ListHook* next = nullptr;

    ListHook() = default;
    ListHook(const ListHook&) = delete;
    ListHook& operator=(const ListHook&) = delete;
    ~ListHook() { Unlink(); }

    bool Linked() const { return next != nullptr; }
    void Unlink() {
        if (next == nullptr) return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

class HookList {
public:
    HookList() { _head.prev = _head.next = &_head; }
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;
    ~HookList() { Clear(); }

    bool Empty() const { return _head.next == &_head; }
    ListHook* Front() const { return Empty() ? nullptr : _head.next; }
    ListHook* Next(const ListHook* hook) const { return hook->next == &_head ? nullptr : hook->next; }

    void PushBack(ListHook& hook) {
        hook.Unlink();
        hook.prev = _head.prev;
        hook.next = &_head;
        _head.prev->next = &hook;
        _head.prev = &hook;
    }

    // Moves every hook of `other` to the back of this list, keeping their order.
    void SpliceBack(HookList& other) {
        if (other.Empty()) return;
        ListHook* first = other._head.next;
        ListHook* last = other._head.prev;
        other._head.prev = other._head.next = &other._head;
        first->prev = _head.prev;
        _head.prev->next = first;
        last->next = &_head;
        _head.prev = last;
    }

    std::size_t Size() const {
        std::size_t count = 0;
        for (const ListHook* hook = _head.next; hook != &_head; hook = hook->next) ++count;
        return count;
    }

    void Clear() {
        while (!Empty()) _head.next->Unlink();
    }

private:
    mutable ListHook _head;
};

}  // namespace engine::detail

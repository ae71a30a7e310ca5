// Signal<Args...>: a list of callbacks raised together. Connect returns an id for Disconnect.
// Raising a signal while a slot connects or disconnects is safe: slots added during a raise are
// not called in that raise (they wait in a list of their own until it ends); slots removed
// during it are skipped. A slot is called where it is kept, never copied for the call, so a
// raise costs no allocation whatever the slot holds. The connection lists and the callbacks
// come from the engine's pool (Function.h, Pool.h), so connecting takes nothing from the heap.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Function.h"
#include "platform/core/Pool.h"

namespace Platform {

template <class... Args>
class Signal {
public:
    using Slot = Function<void(Args...)>;

    uint64_t Connect(Slot slot) {
        uint64_t id = ++nextId_;
        // During a raise the list being walked must not move.
        (depth_ > 0 ? added_ : slots_).push_back({id, std::move(slot)});
        return id;
    }
    void Disconnect(uint64_t id) {
        for (auto* list : {&slots_, &added_}) {
            for (auto& e : *list) {
                if (e.id == id)
                    e.id = 0;
            }
        }
        if (depth_ == 0)
            Compact();
    }
    void DisconnectAll() {
        for (auto* list : {&slots_, &added_}) {
            for (auto& e : *list)
                e.id = 0;
        }
        if (depth_ == 0)
            Compact();
    }
    void Raise(Args... args) {
        ++depth_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].id != 0)
                slots_[i].fn(args...);
        }
        if (--depth_ == 0)
            Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto* list : {&slots_, &added_}) {
            for (const auto& e : *list)
                n += e.id != 0;
        }
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        Slot fn;
    };
    using List = std::vector<Entry, PoolAllocator<Entry>>;
    void Compact() {
        std::erase_if(slots_, [](const Entry& e) { return e.id == 0; });
        for (auto& e : added_) {
            if (e.id != 0)
                slots_.push_back(std::move(e));
        }
        added_.clear();
    }
    List slots_;
    List added_;  // connected during a raise
    uint64_t nextId_ = 0;
    int depth_ = 0;
};

}  // namespace Platform

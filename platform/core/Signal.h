// Signal<Args...>: a list of callbacks raised together. Connect returns an id for Disconnect.
// Raising a signal while a slot connects or disconnects is safe: slots added during a raise are
// not called in that raise; slots removed during it are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    uint64_t Connect(Slot slot) {
        uint64_t id = ++nextId_;
        slots_.push_back({id, std::move(slot)});
        return id;
    }
    void Disconnect(uint64_t id) {
        for (auto& e : slots_) {
            if (e.id == id)
                e.id = 0;
        }
        if (depth_ == 0)
            Compact();
    }
    void DisconnectAll() {
        for (auto& e : slots_)
            e.id = 0;
        if (depth_ == 0)
            Compact();
    }
    void Raise(Args... args) {
        ++depth_;
        size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].id != 0) {
                Slot copy = slots_[i].fn;  // the slot may disconnect itself
                copy(args...);
            }
        }
        if (--depth_ == 0)
            Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : slots_)
            n += e.id != 0;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        Slot fn;
    };
    void Compact() {
        std::erase_if(slots_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> slots_;
    uint64_t nextId_ = 0;
    int depth_ = 0;
};

}  // namespace Platform

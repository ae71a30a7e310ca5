// UIEvent<Args...>: what a UI control raises (a click, a new value): the bindings from the scene
// file, called first in their order, then the listeners added in code. A listener may add or
// remove listeners while the event is raised (see Signal).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/ui/BoundAction.h"

namespace Platform {

template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    std::vector<BoundAction>& Bindings() { return bindings_; }
    const std::vector<BoundAction>& Bindings() const { return bindings_; }
    void AddBinding(BoundAction action) { bindings_.push_back(std::move(action)); }

    uint64_t AddListener(typename Signal<Args...>::Slot slot) {
        return listeners_.Connect(std::move(slot));
    }
    void RemoveListener(uint64_t id) { listeners_.Disconnect(id); }
    void RemoveAllListeners() { listeners_.DisconnectAll(); }

    // `control` names the raising control in error lines.
    void Invoke(std::string_view control, Args... args) {
        std::optional<float> value;
        if constexpr (sizeof...(Args) == 1)
            value = float(args...);
        // Copy: a binding may change this control's bindings.
        std::vector<BoundAction> snapshot = bindings_;
        for (const auto& b : snapshot)
            b.Call(control, value);
        listeners_.Raise(args...);
    }

private:
    std::vector<BoundAction> bindings_;
    Signal<Args...> listeners_;
};

}  // namespace Platform

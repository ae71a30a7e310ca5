// BoundAction: one action bound to a UI control in a scene file: a target component, the name of
// one of its methods and an optional fixed argument (bool, int, float, text, an object, a value
// of a registered enum or an asset). When
// the control fires, the method is called by name through the dispatcher, which the scene type
// registry installs (it knows every registered method and its argument type). Without one, only
// methods without an argument are reached, through the engine's MethodTable.
// A binding with no fixed argument passes the control's own value (a scrollbar's new value) to a
// method that takes a float.
// Failures are the scene author's, not the player's: a missing target or an unknown method is
// logged as an error naming the control and the method, and the binding is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <memory>

#include "platform/core/Ref.h"

namespace Platform {

class Asset;
class Component;

// A value of a registered enum, by its number (kept apart from a plain int).
struct EnumArgument {
    int32_t value = 0;
    bool operator==(const EnumArgument&) const = default;
};

using BindingArgument = std::variant<std::monostate, bool, int32_t, float, std::string, Ref<Object>,
                                     EnumArgument, std::shared_ptr<Asset>>;

struct BoundAction {
    Ref<Component> target;
    std::string method;
    BindingArgument argument;

    // Calls the method; `dynamicValue` is the control's value for bindings without a fixed
    // argument. `control` names the firing control in error lines.
    void Call(std::string_view control, std::optional<float> dynamicValue = std::nullopt) const;

    // Calls `method` on `target` with `argument`; returns false when no such method takes it.
    using Dispatcher =
        std::function<bool(Component& target, std::string_view method, const BindingArgument&)>;
    // Installed by the scene type registry; an empty function restores the default.
    static void SetDispatcher(Dispatcher dispatcher);
};

}  // namespace Platform

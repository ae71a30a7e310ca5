/*
 * Carries a control's event to a method found by name. Call checks the target, chooses the
 * argument and hands both to a dispatcher shared by all bindings, which reports whether it found a
 * fitting method.
 */
#include "platform/ui/BoundAction.h"

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/MethodTable.h"

namespace Platform {

namespace {

bool DefaultDispatch(Component& target, std::string_view method, const BindingArgument& arg) {
    // Refuses arguments before looking the name up; for a control's own value, Call then tries
    // again without it.
    if (!std::holds_alternative<std::monostate>(arg))
        return false;
    MethodTable::Method m = MethodTable::Find(target, method);
    if (!m)
        return false;
    (target.*m)();
    return true;
}

BoundAction::Dispatcher& CurrentDispatcher() {
    static BoundAction::Dispatcher dispatcher = DefaultDispatch;
    return dispatcher;
}

}  // namespace

void BoundAction::SetDispatcher(Dispatcher dispatcher) {
    // Call invokes the dispatcher unchecked, and an empty std::function would throw.
    CurrentDispatcher() = dispatcher ? std::move(dispatcher) : Dispatcher(DefaultDispatch);
}

void BoundAction::Call(std::string_view control, std::optional<float> dynamicValue) const {
    Component* c = target.Get();
    if (!c) {
        Log::Error("[ui] " + std::string(control) + ": the target of binding '" + method +
                   "' is missing");
        return;
    }
    BindingArgument arg = argument;
    // A fixed argument wins: a scrollbar at 0.4 bound with 1.0 passes 1.0.
    bool dynamic = dynamicValue && std::holds_alternative<std::monostate>(argument);
    if (dynamic)
        arg = *dynamicValue;
    bool called = CurrentDispatcher()(*c, method, arg);
    // A value-carrying control may also call a method that takes nothing.
    if (!called && dynamic)
        called = CurrentDispatcher()(*c, method, BindingArgument{});
    if (!called) {
        Log::Error("[ui] " + std::string(control) + ": " + c->DebugName() + " has no method '" +
                   method + "' for this binding");
    }
}

}  // namespace Platform

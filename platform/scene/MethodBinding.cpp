/*
 * Runs bindings by looking the method up by name on every call, through the registry's entry for
 * the target, so a stale binding ends in a logged error instead of a call.
 */
#include "platform/scene/MethodBinding.h"

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

void MethodBinding::Invoke() const {
    Component* c = target.Get();
    if (!c) {
        Log::Error("[scene] binding to " + method + ": its target is missing or destroyed");
        return;
    }
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("[scene] binding: " + c->DebugName() + " has no registered method \"" + method +
                   "\"");
        return;
    }
    // A method that takes nothing accepts a binding of whatever kind: an Int argument fails
    // ArgumentFits here but still goes through to the call.
    if (!ArgumentFits(m->arg, argument.kind) && m->arg != ArgKind::None) {
        Log::Error("[scene] binding: " + c->DebugName() + "." + method + " takes " +
                   ArgKindName(m->arg) + ", the binding passes " + ArgKindName(argument.kind));
        return;
    }
    m->call(*c, argument);
}

void InvokeAll(const std::vector<MethodBinding>& bindings) {
    // A handler may change the list (a screen switch replaces a button's bindings): iterate a copy.
    std::vector<MethodBinding> copy = bindings;
    for (const auto& b : copy)
        b.Invoke();
}

}  // namespace Platform

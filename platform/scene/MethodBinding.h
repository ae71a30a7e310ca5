// MethodBinding: one method call bound in a scene file, as a button's click list holds them:
// a target component, a registered method name and the argument to pass. In files:
//   {"target": "Canvas/Menu", "component": "UIManager", "method": "ActivateScreen",
//    "argument": {"object": "Canvas/Shop"}}
// with "argument" one of {"bool": b}, {"int": n}, {"float": x}, {"string": s},
// {"object": ref}, {"enum": "ValueName"}, {"asset": "audio/Click.wav"} or absent (a method
// that takes an asset then gets none). The loader checks that the component has the method and that
// the argument is of the method's kind before anything is created.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/MethodArgument.h"

namespace Platform {

class Component;

struct MethodBinding {
    Ref<Component> target;
    std::string method;
    MethodArgument argument;

    // Calls the method on the target. A target that is gone or a method its type does not have
    // is logged as an error and nothing is called.
    void Invoke() const;
};

// Calls every binding in order (a button's click list).
void InvokeAll(const std::vector<MethodBinding>& bindings);

template <>
struct FieldCodec<MethodBinding> {
    static FieldType Type() { return FieldType(FieldKind::Binding); }
    static void Load(MethodBinding& out, const Json& j, LoadContext& ctx) {
        Codec::LoadBinding(out, j, ctx);
    }
    static Json Save(const MethodBinding& v, SaveContext& ctx) {
        return Codec::SaveBinding(v, ctx);
    }
    static void Copy(const MethodBinding& src, MethodBinding& dst, CopyContext& ctx) {
        Codec::CopyBinding(src, dst, ctx);
    }
};

}  // namespace Platform

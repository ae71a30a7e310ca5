// MethodArgument: the single argument a scene binding passes to a registered method: nothing,
// a bool, an int, a float, a string, an object (a scene object or a component), a value of a
// registered enum (held as its number), or an asset (an audio clip, a texture, ...).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"

namespace Platform {

class Asset;

enum class ArgKind { None, Bool, Int, Float, String, Object, Enum, Asset };

// "none", "bool", "int", "float", "string", "object", "enum", "asset".
const char* ArgKindName(ArgKind kind);

// Whether a binding that passes `given` may call a method that takes `taken`: the same kind, or
// nothing for an asset (the method then gets no asset, as a control bound without one means).
inline bool ArgumentFits(ArgKind taken, ArgKind given) {
    return taken == given || (taken == ArgKind::Asset && given == ArgKind::None);
}

struct MethodArgument {
    ArgKind kind = ArgKind::None;
    bool boolValue = false;
    int intValue = 0;  // also an enum's number
    float floatValue = 0.0f;
    std::string stringValue;
    Ref<Object> objectValue;
    std::shared_ptr<Asset> assetValue;

    static MethodArgument None() { return {}; }
    static MethodArgument Bool(bool v);
    static MethodArgument Int(int v);
    static MethodArgument Float(float v);
    static MethodArgument String(std::string v);
    static MethodArgument ObjectArg(Object* v);
    static MethodArgument Enum(int v);
    static MethodArgument AssetArg(std::shared_ptr<Asset> v);
};

}  // namespace Platform

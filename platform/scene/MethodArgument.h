// MethodArgument: the single argument a scene binding passes to a registered method: nothing,
// a bool, an int, a float, a string, or an object (a scene object or a component).
#pragma once

#include <string>

#include "platform/core/Ref.h"

namespace Platform {

enum class ArgKind { None, Bool, Int, Float, String, Object };

// "none", "bool", "int", "float", "string", "object".
const char* ArgKindName(ArgKind kind);

struct MethodArgument {
    ArgKind kind = ArgKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    Ref<Object> objectValue;

    static MethodArgument None() { return {}; }
    static MethodArgument Bool(bool v);
    static MethodArgument Int(int v);
    static MethodArgument Float(float v);
    static MethodArgument String(std::string v);
    static MethodArgument ObjectArg(Object* v);
};

}  // namespace Platform

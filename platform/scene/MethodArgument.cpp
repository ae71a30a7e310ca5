/*
 * Builds the tagged values that bindings pass to methods. Each factory starts from a default
 * argument, sets the kind and fills the one member that belongs to it, so the other members keep
 * their defaults. Readers must look at the kind first, since an unset member looks like a real
 * false, 0 or empty string.
 */
#include "platform/scene/MethodArgument.h"

#include "platform/scene/Asset.h"

namespace Platform {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Enum:
            return "enum";
        case ArgKind::Asset:
            return "asset";
    }
    // Reached only by a number outside the enum, as each declared kind returns above.
    return "?";
}

MethodArgument MethodArgument::Bool(bool v) {
    MethodArgument a;
    a.kind = ArgKind::Bool;
    a.boolValue = v;
    return a;
}

MethodArgument MethodArgument::Int(int v) {
    MethodArgument a;
    a.kind = ArgKind::Int;
    a.intValue = v;
    return a;
}

MethodArgument MethodArgument::Float(float v) {
    MethodArgument a;
    a.kind = ArgKind::Float;
    a.floatValue = v;
    return a;
}

MethodArgument MethodArgument::String(std::string v) {
    MethodArgument a;
    a.kind = ArgKind::String;
    a.stringValue = std::move(v);
    return a;
}

MethodArgument MethodArgument::ObjectArg(Object* v) {
    MethodArgument a;
    a.kind = ArgKind::Object;
    a.objectValue = Ref<Object>(v);
    return a;
}

// Shares intValue with Int: Enum(2) and Int(2) differ only in kind, and ArgumentFits refuses one
// where the other is taken.
MethodArgument MethodArgument::Enum(int v) {
    MethodArgument a;
    a.kind = ArgKind::Enum;
    a.intValue = v;
    return a;
}

MethodArgument MethodArgument::AssetArg(std::shared_ptr<Asset> v) {
    MethodArgument a;
    a.kind = ArgKind::Asset;
    a.assetValue = std::move(v);
    return a;
}

}  // namespace Platform

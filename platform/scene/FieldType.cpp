/*
 * Produces the readable type names for fields. FieldKindName gives a fixed word for each kind, and
 * Describe adds detail where the kind alone says too little, using the TypeRegistry for enums,
 * records and component references and itself for array elements.
 */
#include "platform/scene/FieldType.h"

#include "platform/scene/TypeRegistry.h"

namespace Platform {

// Returns string literals, so the pointer stays valid and must not be freed.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::String:
            return "string";
        case FieldKind::Vector2:
            return "Vector2";
        case FieldKind::Vector3:
            return "Vector3";
        case FieldKind::Rotation:
            return "rotation";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::ObjectRef:
            return "object reference";
        case FieldKind::ComponentRef:
            return "component reference";
        case FieldKind::Asset:
            return "asset";
        case FieldKind::Prefab:
            return "prefab";
        case FieldKind::Array:
            return "array";
        case FieldKind::Record:
            return "record";
        case FieldKind::Binding:
            return "method binding";
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers can
    // warn when a new kind has no case.
    return "?";
}

std::string FieldType::Describe() const {
    // Called only by cases that set cppType. An unregistered type still gets a description, built
    // from the compiler's own type name.
    auto registered = [this]() -> std::string {
        const TypeInfo* info = TypeRegistry::Instance().Find(cppType);
        return info ? info->name : std::string("<unregistered ") + cppType.name() + ">";
    };
    switch (kind) {
        case FieldKind::Enum:
            return "enum " + registered();
        case FieldKind::Record:
            return "record " + registered();
        case FieldKind::ComponentRef:
            return "Ref<" + registered() + ">";
        case FieldKind::Asset:
            return assetKind;
        // Recurses, so a vector of int vectors reads "array of array of int"; a missing element
        // type gives "array of ?".
        case FieldKind::Array:
            return "array of " + (element ? element->Describe() : std::string("?"));
        default:
            return FieldKindName(kind);
    }
}

}  // namespace Platform

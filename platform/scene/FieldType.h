// FieldType: what kind of value an editor-facing field holds, as the scene loader sees it.
// Built by FieldCodec<V>::Type() from the C++ type of the field; enum, record and component
// types are kept as typeid and looked up in the TypeRegistry when a file is checked, so a type
// may be registered after the types that use it.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

namespace Platform {

enum class FieldKind {
    Bool,
    Int,  // 32-bit signed
    Float,
    String,
    Vector2,       // [x, y]
    Vector3,       // [x, y, z]
    Rotation,      // Euler degrees [x, y, z] in files, a quaternion in code
    Color,         // [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB" / "#RRGGBBAA"
    Enum,          // by name
    ObjectRef,     // Ref<SceneObject>: object path
    ComponentRef,  // Ref<T>: object path (and component type)
    Asset,         // asset handle: content path or built-in name
    Prefab,        // prefab handle: content path
    Array,         // of `element`
    Record,        // nested record with registered fields
    Binding,       // a method call bound in the scene (button clicks)
};

// "bool", "int", ... as written in error messages.
const char* FieldKindName(FieldKind kind);

struct FieldType {
    FieldType() = default;
    explicit FieldType(FieldKind k) : kind(k) {}

    FieldKind kind = FieldKind::Bool;
    // Enum, Record, ComponentRef: the C++ type; otherwise typeid(void).
    std::type_index cppType = typeid(void);
    // Asset: the asset kind ("Texture", "Mesh", ...).
    std::string assetKind;
    // Array: the element type.
    std::shared_ptr<const FieldType> element;

    // Readable description: "int", "array of Vector3", "enum AdsResult", "Ref<Rigidbody>".
    std::string Describe() const;
};

}  // namespace Platform

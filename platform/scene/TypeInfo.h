// TypeInfo: what the type registry knows of one registered type: a component, a plain record or
// an enum. Fields are read and written through type-erased accessors on a pointer to the
// owning object (the component or record); methods are called on a Component.
// Built by TypeBuilder (TypeBuilder.h) and owned by the TypeRegistry for the whole process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/FieldType.h"
#include "platform/scene/Json.h"
#include "platform/scene/MethodArgument.h"

namespace Platform {

class Component;
class SceneObject;
class Object;
class Asset;
class LoadContext;
class SaveContext;
class CopyContext;

// One editor-facing field. `owner` is a pointer to the registered type (cast by the registry).
struct FieldInfo {
    std::string name;
    FieldType type;
    // Sets the field from a value the loader has already checked against `type`.
    std::function<void(void* owner, const Json& value, LoadContext& ctx)> load;
    // The field's value as it would be written in a file.
    std::function<Json(const void* owner, SaveContext& ctx)> save;
    // Copies the field from `src` to `dst` (both owners), remapping references (Instantiate).
    std::function<void(const void* src, void* dst, CopyContext& ctx)> copy;
};

// One method a scene binding or `Invoke("Name", seconds)` may call.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Object arguments: the parameter's pointee type (SceneObject or a component type).
    std::type_index objectType = typeid(void);
    bool objectIsComponent = false;
    // Enum arguments: the enum's C++ type (a registered enum); asset arguments: the asset kind.
    std::type_index enumType = typeid(void);
    std::string assetKind;
    // Calls the method on `target` (of the registered type or derived from it).
    std::function<void(Component& target, const MethodArgument& argument)> call;
};

enum class TypeCategory { Component, Record, Enum };

struct TypeInfo {
    std::string name;
    TypeCategory category = TypeCategory::Record;
    std::type_index cppType = typeid(void);
    // Registered bases (components): fields and methods of these are part of this type too.
    std::vector<std::type_index> bases;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Enums: names and values in declaration order.
    std::vector<std::pair<std::string, int>> enumValues;
    // Components: adds a new default instance to `object` (its Awake follows the usual rules).
    std::function<Component&(SceneObject& object)> addTo;
    // Components: the registered-type pointer of a component of this type (or derived).
    std::function<void*(Component& c)> fromComponent;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    std::optional<int> EnumValue(std::string_view valueName) const;
    // The name of an enum value, or empty.
    std::string_view EnumName(int value) const;
};

}  // namespace Platform

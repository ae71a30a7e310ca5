// TypeRegistry: every type whose values appear in scene and prefab files, by name and by C++
// type: components, plain records and enums, each with its fields (and, for components, the
// methods scene bindings and `Invoke("Name", seconds)` may call). Process-wide: types are facts
// of the program, not of an engine; registering a type again returns the first registration.
//
// A component or record declares itself with a static Reflect function (see TypeBuilder.h):
//   Platform::RegisterType<MeshRenderer>("MeshRenderer");
//   Platform::RegisterType<LevelsDataContainer>("LevelsDataContainer");   // a record
//   Platform::RegisterEnum<AdsResult>("AdsResult", {{"Failed", AdsResult::Failed}, ...});
// Each module gathers its registrations in one idempotent function (RegisterRenderTypes, ...)
// that the program calls at start-up, before any scene is loaded; tests call the ones they need.
#pragma once

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/TypeBuilder.h"
#include "platform/scene/TypeInfo.h"

namespace Platform {

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers T (a component when derived from Component, else a record) under `name`,
    // calling `T::Reflect(TypeBuilder<T>&)` when T has one.
    template <class T>
    const TypeInfo& Register(std::string name) {
        return Register<T>(std::move(name), [](TypeBuilder<T>& builder) {
            if constexpr (requires { T::Reflect(builder); })
                T::Reflect(builder);
        });
    }

    // Registers T with fields and methods declared by `reflect` instead of T::Reflect: for
    // package types whose headers stay free of the registry.
    template <class T, class ReflectFn>
    const TypeInfo& Register(std::string name, ReflectFn reflect) {
        if (const TypeInfo* existing = Find(typeid(T)))
            return *existing;
        TypeInfo& info = Create(std::move(name), typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            info.category = TypeCategory::Component;
            info.fromComponent = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                info.addTo = [](SceneObject& o) -> Component& { return o.AddComponent<T>(); };
            }
        }
        TypeBuilder<T> builder(info);
        reflect(builder);
        return Publish(info);
    }

    template <class E>
    const TypeInfo& RegisterEnum(std::string name,
                                 std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        if (const TypeInfo* existing = Find(typeid(E)))
            return *existing;
        TypeInfo& info = Create(std::move(name), typeid(E));
        info.category = TypeCategory::Enum;
        for (auto& [n, v] : values)
            info.enumValues.emplace_back(n, static_cast<int>(v));
        return Publish(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The registered type of a component's dynamic type, or null.
    const TypeInfo* TypeOf(const Component& component) const;
    // True when `type` is `base` or lists it among its registered bases.
    static bool IsA(const TypeInfo& type, std::type_index base);
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> All() const;

private:
    TypeRegistry() = default;
    TypeInfo& Create(std::string name, std::type_index type);
    const TypeInfo& Publish(TypeInfo& info);

    std::deque<TypeInfo> types_;  // stable addresses
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

template <class T>
const TypeInfo& RegisterType(std::string name) {
    return TypeRegistry::Instance().Register<T>(std::move(name));
}

template <class E>
const TypeInfo& RegisterEnum(std::string name,
                             std::initializer_list<std::pair<const char*, E>> values) {
    return TypeRegistry::Instance().RegisterEnum<E>(std::move(name), values);
}

}  // namespace Platform

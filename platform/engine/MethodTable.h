// MethodTable: component methods without arguments registered by name, so that
// `Invoke("Name", seconds)` and scene bindings can reach them. Lookup walks from the component's
// own type to the bases it was registered with. The scene type registry fills this table for
// every zero-argument method it registers.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Platform {

class Component;

class MethodTable {
public:
    using Method = void (Component::*)();

    template <class T>
    static void Register(std::string_view name, void (T::*method)()) {
        Add(typeid(T), name, static_cast<Method>(method));
    }
    // Declares `Base` as a base of `Derived`, so that lookups on Derived find Base's methods.
    template <class Derived, class Base>
    static void RegisterBase() {
        AddBase(typeid(Derived), typeid(Base));
    }
    // The method of this name on the component's dynamic type (or a registered base), or null.
    static Method Find(const Component& component, std::string_view name);
    static Method Find(std::type_index type, std::string_view name);
    // The registered name of a method, or empty.
    static std::string NameOf(const Component& component, Method method);

private:
    static void Add(std::type_index type, std::string_view name, Method method);
    static void AddBase(std::type_index derived, std::type_index base);
};

}  // namespace Platform

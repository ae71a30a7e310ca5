// TypeBuilder<T>: the fluent interface a type's static Reflect function uses to declare its
// editor-facing fields and its scene-callable methods:
//
//   static void Reflect(Platform::TypeBuilder<LevelHandler>& t) {
//       t.Field("LevelsData", &LevelHandler::LevelsData)
//        .Field("levelScoreText", &LevelHandler::levelScoreText)
//        .Method("AcceptLevelButton", &LevelHandler::AcceptLevelButton)
//        .Method("SetLevel", &LevelHandler::SetLevel);      // void SetLevel(int)
//   }
//
// Fields may be members of T or of a base of T; their C++ type picks the file format (see
// FieldCodec.h). Properties go through a getter and a setter. Methods return void and take no
// argument or one bool, int, float, string (by value, const&, or string_view), registered enum,
// asset handle (std::shared_ptr to an Asset type; a binding may leave it out and pass none) or
// object (SceneObject*, a component pointer, or a Ref of either). Zero-argument methods also
// become reachable by `Invoke("Name", seconds)`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/MethodTable.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeInfo.h"

namespace Platform {

namespace Reflection {
// The registered type for this C++ type, or null (TypeRegistry.cpp).
const TypeInfo* Find(std::type_index type);

// How a method parameter type maps to a binding argument.
template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    template <class U>
    struct IsRef : std::false_type {};
    template <class U>
    struct IsRef<Ref<U>> : std::true_type {
        using Target = U;
        using type = U;  // what Target below takes from a Ref parameter
    };
    // An asset handle: std::shared_ptr<X> or std::shared_ptr<const X> with X an Asset.
    template <class U>
    struct IsAsset : std::false_type {};
    template <class U>
    struct IsAsset<std::shared_ptr<U>> : std::is_base_of<Asset, std::remove_cv_t<U>> {
        using Plain = std::remove_cv_t<U>;
    };

    static constexpr ArgKind Kind() {
        if constexpr (std::is_same_v<D, bool>) {
            return ArgKind::Bool;
        } else if constexpr (std::is_same_v<D, int>) {
            return ArgKind::Int;
        } else if constexpr (std::is_same_v<D, float>) {
            return ArgKind::Float;
        } else if constexpr (std::is_same_v<D, std::string> ||
                             std::is_same_v<D, std::string_view>) {
            return ArgKind::String;
        } else if constexpr (std::is_enum_v<D>) {
            return ArgKind::Enum;
        } else if constexpr (IsAsset<D>::value) {
            return ArgKind::Asset;
        } else {
            static_assert(std::is_pointer_v<D> || IsRef<D>::value,
                          "method arguments are bool, int, float, string, an enum, an asset or "
                          "an object");
            return ArgKind::Object;
        }
    }
    // The object type an object parameter points to.
    using Target = typename std::conditional_t<
        std::is_pointer_v<D>, std::type_identity<std::remove_cv_t<std::remove_pointer_t<D>>>,
        std::conditional_t<IsRef<D>::value, IsRef<D>, std::type_identity<void>>>::type;

    static decltype(auto) From(const MethodArgument& a) {
        if constexpr (Kind() == ArgKind::Bool) {
            return a.boolValue;
        } else if constexpr (Kind() == ArgKind::Int) {
            return a.intValue;
        } else if constexpr (Kind() == ArgKind::Float) {
            return a.floatValue;
        } else if constexpr (Kind() == ArgKind::String) {
            return D(a.stringValue);
        } else if constexpr (Kind() == ArgKind::Enum) {
            return static_cast<D>(a.intValue);
        } else if constexpr (Kind() == ArgKind::Asset) {
            return D(std::dynamic_pointer_cast<typename D::element_type>(a.assetValue));
        } else {
            Target* target = nullptr;
            Object* o = a.objectValue.Get();
            if constexpr (std::is_base_of_v<Component, Target>) {
                // An object given for a component parameter stands for its first such component.
                target = dynamic_cast<Target*>(o);
                if (!target) {
                    if (auto* so = dynamic_cast<SceneObject*>(o))
                        target = so->GetComponent<Target>();
                }
            } else {
                target = dynamic_cast<Target*>(o);
            }
            if constexpr (std::is_pointer_v<D>) {
                return target;
            } else {
                return D(target);
            }
        }
    }
};
}  // namespace Reflection

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field stored in member `member` (of T or of a base of T).
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = Codec::Type();
        f.load = [member](void* owner, const Json& j, LoadContext& ctx) {
            Codec::Load(static_cast<T*>(owner)->*member, j, ctx);
        };
        f.save = [member](const void* owner, SaveContext& ctx) {
            return Codec::Save(static_cast<const T*>(owner)->*member, ctx);
        };
        f.copy = [member](const void* src, void* dst, CopyContext& ctx) {
            Codec::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
        };
        return Add(std::move(f));
    }

    // A field read and written through accessors: `Getter` returns V (or const V&), `Setter`
    // takes V (or const V&).
    template <class Getter, class Setter>
    TypeBuilder& Property(std::string name, Getter get, Setter set) {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = Codec::Type();
        f.load = [get, set](void* owner, const Json& j, LoadContext& ctx) {
            T& t = *static_cast<T*>(owner);
            V value = std::invoke(get, std::as_const(t));
            Codec::Load(value, j, ctx);
            std::invoke(set, t, value);
        };
        f.save = [get](const void* owner, SaveContext& ctx) {
            return Codec::Save(std::invoke(get, *static_cast<const T*>(owner)), ctx);
        };
        f.copy = [get, set](const void* src, void* dst, CopyContext& ctx) {
            V value{};
            Codec::Copy(std::invoke(get, *static_cast<const T*>(src)), value, ctx);
            std::invoke(set, *static_cast<T*>(dst), value);
        };
        return Add(std::move(f));
    }

    // A method scene bindings may call (and, without argument, `Invoke` by name).
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another type");
        if constexpr (std::is_base_of_v<Component, T>) {
            MethodTable::Register<T>(name, static_cast<void (T::*)()>(method));
        }
        MethodInfo m;
        m.name = std::move(name);
        m.call = [method, n = m.name](Component& target, const MethodArgument&) {
            if (T* t = Cast(target, n))
                (t->*method)();
        };
        return Add(std::move(m));
    }
    template <class C, class P>
    TypeBuilder& Method(std::string name, void (C::*method)(P)) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another type");
        using A = Reflection::Arg<P>;
        MethodInfo m;
        m.name = std::move(name);
        m.arg = A::Kind();
        if constexpr (A::Kind() == ArgKind::Object) {
            m.objectType = typeid(typename A::Target);
            m.objectIsComponent = std::is_base_of_v<Component, typename A::Target>;
        } else if constexpr (A::Kind() == ArgKind::Enum) {
            m.enumType = typeid(typename A::D);
        } else if constexpr (A::Kind() == ArgKind::Asset) {
            m.assetKind = A::template IsAsset<typename A::D>::Plain::kAssetKind;
        }
        m.call = [method, n = m.name](Component& target, const MethodArgument& a) {
            if (T* t = Cast(target, n))
                (t->*method)(A::From(a));
        };
        return Add(std::move(m));
    }

    // Takes over the fields and methods of registered base type B (register B first).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        const TypeInfo* base = Reflection::Find(typeid(B));
        if (!base) {
            Log::Error("[scene] type " + info_.name + ": base type is not registered yet");
            return *this;
        }
        if constexpr (std::is_base_of_v<Component, T>)
            MethodTable::RegisterBase<T, B>();
        info_.bases.push_back(typeid(B));
        for (const auto& b : base->bases)
            info_.bases.push_back(b);
        for (const FieldInfo& bf : base->fields) {
            FieldInfo f = bf;
            f.load = [l = bf.load](void* o, const Json& j, LoadContext& ctx) {
                l(static_cast<B*>(static_cast<T*>(o)), j, ctx);
            };
            f.save = [s = bf.save](const void* o, SaveContext& ctx) {
                return s(static_cast<const B*>(static_cast<const T*>(o)), ctx);
            };
            f.copy = [c = bf.copy](const void* s, void* d, CopyContext& ctx) {
                c(static_cast<const B*>(static_cast<const T*>(s)),
                  static_cast<B*>(static_cast<T*>(d)), ctx);
            };
            Add(std::move(f));
        }
        for (const MethodInfo& m : base->methods)
            Add(MethodInfo(m));
        return *this;
    }

    const TypeInfo& Info() const { return info_; }

private:
    static T* Cast(Component& target, const std::string& method) {
        T* t = dynamic_cast<T*>(&target);
        if (!t)
            Log::Error("[scene] " + method + " called on " + target.DebugName() +
                       " of another type");
        return t;
    }
    TypeBuilder& Add(FieldInfo f) {
        for (auto& existing : info_.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);  // a derived type redeclares a base field
                return *this;
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& Add(MethodInfo m) {
        for (auto& existing : info_.methods) {
            if (existing.name == m.name) {
                existing = std::move(m);
                return *this;
            }
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& info_;
};

}  // namespace Platform

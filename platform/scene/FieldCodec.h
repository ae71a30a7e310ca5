// FieldCodec<V>: how a field of C++ type V is described, read from a checked JSON value, written
// back, and copied by Instantiate. Supported field types:
//   bool, int, float, std::string, Vector2, Vector3, Quaternion (Euler degrees in files), Color,
//   registered enums, Ref<SceneObject>, Ref<T> for component types T, std::shared_ptr<A> for
//   asset types A (Prefab included), std::vector of any of these, MethodBinding, and registered
//   records (plain structs with their own Reflect).
// Load functions trust that the value was checked against Type() by the scene loader; they still
// never crash on a value of the wrong shape (they leave the field alone).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"
#include "platform/scene/FieldContexts.h"
#include "platform/scene/FieldType.h"
#include "platform/scene/Json.h"

namespace Platform {

// Declarations are enough for the signatures here, but code that uses the Ref codec needs the full
// definition of T, since is_base_of and dynamic_cast do not work on an incomplete class.
class Component;
class SceneObject;
struct MethodBinding;

namespace Codec {
// Non-template halves of the codecs (FieldCodec.cpp).
bool LoadVector(float* out, int n, const Json& j);
Json SaveVector(const float* v, int n);
bool LoadColor(Color& out, const Json& j);
bool LoadEnum(std::type_index type, int& out, const Json& j);
Json SaveEnum(std::type_index type, int value);
// The record functions take untyped pointers, so the type passed must be that of the object behind
// them; FieldCodec<V> ensures this by passing typeid(V) with the address of a V.
void LoadRecord(std::type_index type, void* owner, const Json& j, LoadContext& ctx);
Json SaveRecord(std::type_index type, const void* owner, SaveContext& ctx);
void CopyRecord(std::type_index type, const void* src, void* dst, CopyContext& ctx);
void LoadBinding(MethodBinding& out, const Json& j, LoadContext& ctx);
Json SaveBinding(const MethodBinding& b, SaveContext& ctx);
void CopyBinding(const MethodBinding& src, MethodBinding& dst, CopyContext& ctx);
}  // namespace Codec

// Copy by assignment: values without references.
template <class V>
struct PlainCopy {
    // The unused context keeps the signature equal to that of codecs that remap references, so
    // containers can call Element::Copy without knowing the element type.
    static void Copy(const V& src, V& dst, CopyContext&) { dst = src; }
};

// Enums and records.
template <class V>
struct FieldCodec : PlainCopy<V> {
    // Catches types such as double or raw pointers at build time. A class passes even if it is not
    // registered; that shows only at run time, where loading does nothing and saving gives an
    // empty object.
    static_assert(std::is_enum_v<V> || std::is_class_v<V>,
                  "unsupported field type: see FieldCodec.h for the supported ones");
    static FieldType Type() {
        FieldType t;
        t.kind = std::is_enum_v<V> ? FieldKind::Enum : FieldKind::Record;
        // Only the typeid is stored and no registry lookup happens, which is what lets a type be
        // registered later than its users.
        t.cppType = typeid(V);
        return t;
    }
    static void Load(V& out, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_enum_v<V>) {
            // The value goes through an int because LoadEnum is not a template; out is assigned
            // only when the name was found.
            int value = 0;
            if (Codec::LoadEnum(typeid(V), value, j))
                out = static_cast<V>(value);
        } else {
            Codec::LoadRecord(typeid(V), &out, j, ctx);
        }
    }
    static Json Save(const V& v, SaveContext& ctx) {
        if constexpr (std::is_enum_v<V>) {
            return Codec::SaveEnum(typeid(V), static_cast<int>(v));
        } else {
            return Codec::SaveRecord(typeid(V), &v, ctx);
        }
    }
    // The assignment carries members that have no registered field; CopyRecord then redoes the
    // registered ones so that references inside the record are remapped. Swapping the two steps
    // would put the original references back. Enums hold no references and need the assignment
    // alone.
    static void Copy(const V& src, V& dst, CopyContext& ctx) {
        dst = src;
        if constexpr (!std::is_enum_v<V>)
            Codec::CopyRecord(typeid(V), &src, &dst, ctx);
    }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static FieldType Type() { return FieldType(FieldKind::Bool); }
    // Only true and false count; a number such as 1 leaves the field unchanged.
    static void Load(bool& out, const Json& j, LoadContext&) {
        if (j.is_boolean())
            out = j.get<bool>();
    }
    static Json Save(const bool& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<int> : PlainCopy<int> {
    static FieldType Type() { return FieldType(FieldKind::Int); }
    // A value written as 3.0 is a floating-point number to the JSON library and is ignored here.
    // The range is not tested, so the value must already fit an int.
    static void Load(int& out, const Json& j, LoadContext&) {
        if (j.is_number_integer())
            out = static_cast<int>(j.get<int64_t>());
    }
    static Json Save(const int& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<float> : PlainCopy<float> {
    static FieldType Type() { return FieldType(FieldKind::Float); }
    // Whole numbers are accepted too: 2 loads as 2.0f.
    static void Load(float& out, const Json& j, LoadContext&) {
        if (j.is_number())
            out = static_cast<float>(j.get<double>());
    }
    static Json Save(const float& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static FieldType Type() { return FieldType(FieldKind::String); }
    static void Load(std::string& out, const Json& j, LoadContext&) {
        if (j.is_string())
            out = j.get<std::string>();
    }
    static Json Save(const std::string& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<Vector2> : PlainCopy<Vector2> {
    static FieldType Type() { return FieldType(FieldKind::Vector2); }
    // Passes x as the start of a float array, so x and y must stay adjacent and in this order. The
    // same holds for the three members of Vector3.
    static void Load(Vector2& out, const Json& j, LoadContext&) { Codec::LoadVector(&out.x, 2, j); }
    static Json Save(const Vector2& v, SaveContext&) { return Codec::SaveVector(&v.x, 2); }
};

template <>
struct FieldCodec<Vector3> : PlainCopy<Vector3> {
    static FieldType Type() { return FieldType(FieldKind::Vector3); }
    static void Load(Vector3& out, const Json& j, LoadContext&) { Codec::LoadVector(&out.x, 3, j); }
    static Json Save(const Vector3& v, SaveContext&) { return Codec::SaveVector(&v.x, 3); }
};

template <>
struct FieldCodec<Quaternion> : PlainCopy<Quaternion> {
    static FieldType Type() { return FieldType(FieldKind::Rotation); }
    static void Load(Quaternion& out, const Json& j, LoadContext&) {
        // Read into a local first, so a malformed value leaves the rotation as it was instead of
        // converting a zero vector.
        Vector3 euler(0.0f);
        if (Codec::LoadVector(&euler.x, 3, j))
            out = Math::FromEuler(euler);
    }
    // Many angle triples describe the same rotation, so the angles written need not equal those
    // once loaded; 370 degrees and 10 degrees about one axis are the same quaternion rotation.
    static Json Save(const Quaternion& v, SaveContext&) {
        Vector3 euler = Math::ToEuler(v);
        return Codec::SaveVector(&euler.x, 3);
    }
};

template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static FieldType Type() { return FieldType(FieldKind::Color); }
    static void Load(Color& out, const Json& j, LoadContext&) { Codec::LoadColor(out, j); }
    // Writes four numbers including alpha, so a colour loaded from "#RRGGBB" is saved in array
    // form.
    static Json Save(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// References: to scene objects, or to components of a given type.
template <class T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>,
                  "reference fields point to scene objects or components");
    static FieldType Type() {
        FieldType t;
        t.kind = std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
        t.cppType = typeid(T);
        return t;
    }
    // Assigns in all cases, unlike the plain codecs: a null or unresolved reference clears the
    // field. The component lookup returns the base class, hence the cast back to T.
    static void Load(Ref<T>& out, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<T>(ctx.ResolveObject(j));
        } else {
            out = Ref<T>(dynamic_cast<T*>(ctx.ResolveComponent(j, typeid(T))));
        }
    }
    static Json Save(const Ref<T>& v, SaveContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return ctx.ObjectRef(v.Get());
        } else {
            return ctx.ComponentRef(v.Get());
        }
    }
    // An unset reference is handled before Remap, which therefore gets a real object. A target
    // inside the copied subtree is replaced by its copy; one outside comes back as itself, so the
    // reference still points to it.
    static void Copy(const Ref<T>& src, Ref<T>& dst, CopyContext& ctx) {
        T* original = src.Get();
        dst = original ? Ref<T>(dynamic_cast<T*>(ctx.Remap(original))) : Ref<T>();
    }
};

// Asset handles (shared; Instantiate copies the handle, not the asset).
template <class A>
struct FieldCodec<std::shared_ptr<A>> : PlainCopy<std::shared_ptr<A>> {
    using Plain = std::remove_const_t<A>;
    // Plain strips const, so shared_ptr<A> and shared_ptr<const A> behave alike.
    static_assert(std::is_base_of_v<Asset, Plain>, "shared_ptr fields hold assets");
    static FieldType Type() {
        FieldType t;
        std::string kind = Plain::kAssetKind;
        // Prefabs get a field kind of their own, yet assetKind is filled in for them as well.
        t.kind = kind == "Prefab" ? FieldKind::Prefab : FieldKind::Asset;
        t.assetKind = kind;
        return t;
    }
    // Null clears the handle, a string replaces it and other shapes leave it alone. If the load
    // gives nothing, or an asset of another class, the cast yields null and the old handle is not
    // kept.
    static void Load(std::shared_ptr<A>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
        } else if (j.is_string()) {
            out = std::dynamic_pointer_cast<Plain>(
                ctx.LoadAsset(Plain::kAssetKind, j.get_ref<const std::string&>()));
        }
    }
    static Json Save(const std::shared_ptr<A>& v, SaveContext&) {
        return v ? Json(v->Path()) : Json(nullptr);
    }
};

// Works by recursion on the element codec, so nested vectors and vectors of records or references
// need no code of their own.
template <class V>
struct FieldCodec<std::vector<V>> {
    using Element = FieldCodec<V>;
    static FieldType Type() {
        FieldType t;
        t.kind = FieldKind::Array;
        t.element = std::make_shared<FieldType>(Element::Type());
        return t;
    }
    // Replaces the old contents. An element of the wrong shape still takes its place with a
    // default value, so positions match the file: [1, "x", 3] loads as 1, 0, 3 for ints.
    static void Load(std::vector<V>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array())
            return;
        out.clear();
        out.reserve(j.size());
        for (const Json& item : j) {
            // Loading into a local also makes vector<bool> work, whose elements cannot be bound to
            // a bool&.
            V value{};
            Element::Load(value, item, ctx);
            out.push_back(std::move(value));
        }
    }
    static Json Save(const std::vector<V>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v)
            out.push_back(Element::Save(item, ctx));
        return out;
    }
    // Copies element by element so that references are remapped, and builds the result aside: dst
    // may already hold elements from a record assignment, and these are replaced, not added to.
    static void Copy(const std::vector<V>& src, std::vector<V>& dst, CopyContext& ctx) {
        std::vector<V> copy;
        copy.reserve(src.size());
        for (const auto& item : src) {
            V value{};
            Element::Copy(item, value, ctx);
            copy.push_back(std::move(value));
        }
        dst = std::move(copy);
    }
};

}  // namespace Platform

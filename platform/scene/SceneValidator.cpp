/*
 * Walks a SceneDocument node by node and compares the JSON of its fields with their registered
 * types, stopping at the first mismatch. CheckNode looks up the field, and CheckValue picks a
 * check by field kind, calling itself through arrays and records. The helpers hand back a message,
 * empty for a good value, which CheckNode turns into a SceneError. Asset fields take one of two
 * routes: loaded at once through Assets or, while CheckAllButAssets has deferred_ set, merely
 * collected for a later AssetsLoad. That split lets the type and reference checks run away from
 * the main thread.
 */
#include "platform/scene/SceneValidator.h"

#include <algorithm>
#include <tuple>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "platform/scene/Assets.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/ReferenceValue.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Prefab files being checked right now: a prefab whose fields name itself (a spawner of its
// own kind) is fine, and must not be checked again while its check is running.
std::set<std::string>& PrefabsInCheck() {
    // One set for the whole process, without a lock: just CheckAssetNow touches it, and the
    // collecting route does not get there.
    static std::set<std::string> inCheck;
    return inCheck;
}

// Null both for an unknown name and for a registered type of another category, so callers give one
// answer to the two.
const TypeInfo* ComponentType(const std::string& name) {
    const TypeInfo* t = TypeRegistry::Instance().Find(name);
    return t && t->category == TypeCategory::Component ? t : nullptr;
}

}  // namespace

std::optional<SceneError> SceneValidator::Check() {
    if (doc_.Error())
        return doc_.Error();
    for (const auto& root : doc_.Roots()) {
        if (auto e = CheckNode(*root))
            return e;
    }
    return std::nullopt;
}

// A node's own components come first, then its children in order. CheckAllButAssets depends on
// this fixed order: the assets it has collected at the first error are those Check would have to
// load up to that point.
std::optional<SceneError> SceneValidator::CheckNode(const NodeSpec& node) {
    for (const ComponentSpec& c : node.components) {
        for (const FieldValue& f : c.fields) {
            SceneError e;
            e.file = f.file;
            e.objectPath = node.Path();
            e.component = c.type->name;
            e.field = f.name;
            const FieldInfo* info = c.type->FindField(f.name);
            if (!info) {
                // The message already names the field, so the field part of the error is left
                // empty.
                e.field.clear();
                e.message = "unknown field " + Quote(f.name);
                return e;
            }
            std::string where;
            std::string message = CheckValue(f.value, info->type, f.scope, where, 0);
            if (!message.empty()) {
                // With LevelsData[2].Level wrong, CheckRecord returns ".Level" in `where`, the
                // array case puts "[2]" before it, and the whole is added to "LevelsData" here.
                e.field += where;
                e.message = message;
                return e;
            }
        }
    }
    for (const auto& child : node.children) {
        if (auto e = CheckNode(*child))
            return e;
    }
    return std::nullopt;
}

std::string SceneValidator::CheckNumbers(const Json& v, size_t n, const char* what) {
    std::string expected = std::string(what) + " must be " + std::to_string(n) + " numbers";
    if (!v.is_array() || v.size() != n)
        return expected;
    for (const Json& x : v) {
        // The FLT_MAX test refuses a number such as 1e39, which is finite as a double but does not
        // fit a float.
        if (!x.is_number() || !std::isfinite(x.get<double>()) ||
            std::fabs(x.get<double>()) > FLT_MAX) {
            return expected + " (finite)";
        }
    }
    return {};
}

std::string SceneValidator::CheckValue(const Json& v, const FieldType& t, const NodeSpec* scope,
                                       std::string& where, int depth) {
    // Depth is 0 for the field's own value and grows by one with each array or record entered, so
    // a value at depth 32 passes and one at 33 is refused. This also bounds the recursion for a
    // record type that holds an array of itself.
    if (depth > kMaxValueDepth)
        return "value nested too deeply";
    switch (t.kind) {
        case FieldKind::Bool:
            return v.is_boolean() ? "" : "expected true or false";
        case FieldKind::Int:
            // A number written as 2.0 is stored as floating point and is refused here, although
            // its value is whole.
            if (!v.is_number_integer())
                return "expected a whole number";
            // Unsigned values are tested apart because one above INT64_MAX would turn negative
            // when read as int64_t: 18446744073709551615 would come out as -1 and pass the range
            // test.
            if (v.is_number_unsigned()
                    ? v.get<uint64_t>() > uint64_t(INT_MAX)
                    : (v.get<int64_t>() > INT_MAX || v.get<int64_t>() < INT_MIN)) {
                return "whole number out of the 32-bit range";
            }
            return {};
        case FieldKind::Float:
            if (!v.is_number())
                return "expected a number";
            // A NaN fails this comparison too and gets the same message.
            return std::fabs(v.get<double>()) <= FLT_MAX ? "" : "number out of range";
        case FieldKind::String:
            return v.is_string() ? "" : "expected a string";
        case FieldKind::Vector2:
            return CheckNumbers(v, 2, "a Vector2");
        case FieldKind::Vector3:
            return CheckNumbers(v, 3, "a Vector3");
        case FieldKind::Rotation:
            return CheckNumbers(v, 3, "a rotation (Euler degrees)");
        case FieldKind::Color: {
            Color c;
            // The array's own length is passed as the expected one, so CheckNumbers tests just the
            // elements here. Whether the length or the string form fits is left to LoadColor.
            bool finite = !v.is_array() || CheckNumbers(v, v.size(), "").empty();
            return finite && Codec::LoadColor(c, v)
                       ? ""
                       : "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"";
        }
        case FieldKind::Enum:
            return CheckEnum(v, t);
        case FieldKind::ObjectRef:
            return CheckObjectRef(v, scope);
        case FieldKind::ComponentRef:
            return CheckComponentRef(v, t.cppType, scope);
        case FieldKind::Asset:
        case FieldKind::Prefab:
            return CheckAsset(v, t);
        case FieldKind::Array: {
            if (!v.is_array())
                return "expected an array";
            for (size_t i = 0; i < v.size(); ++i) {
                // The nested call gets a fresh string, because the index has to stand before the
                // path that call returns.
                std::string inner;
                std::string m = CheckValue(v[i], *t.element, scope, inner, depth + 1);
                if (!m.empty()) {
                    where += "[" + std::to_string(i) + "]" + inner;
                    return m;
                }
            }
            return {};
        }
        case FieldKind::Record:
            return CheckRecord(v, t, scope, where, depth);
        case FieldKind::Binding:
            return CheckBinding(v, scope);
    }
    return "unsupported field type";
}

std::string SceneValidator::CheckEnum(const Json& v, const FieldType& t) {
    const TypeInfo* e = TypeRegistry::Instance().Find(t.cppType);
    if (!e)
        return "the field's enum type is not registered";
    if (!v.is_string())
        return "expected a value name of enum " + e->name;
    if (e->EnumValue(v.get_ref<const std::string&>()))
        return {};
    std::string names;
    for (const auto& [n, value] : e->enumValues)
        names += (names.empty() ? "" : ", ") + n;
    return "unknown value " + Quote(v.get<std::string>()) + " of enum " + e->name + " (" + names +
           ")";
}

// Goes by the keys present: a record may leave registered fields out, but a key that matches no
// field is an error.
std::string SceneValidator::CheckRecord(const Json& v, const FieldType& t, const NodeSpec* scope,
                                        std::string& where, int depth) {
    const TypeInfo* r = TypeRegistry::Instance().Find(t.cppType);
    if (!r)
        return "the field's record type is not registered";
    if (!v.is_object())
        return "expected a " + r->name + " record (a JSON object)";
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = r->FindField(it.key());
        if (!f)
            return "unknown field " + Quote(it.key()) + " of " + r->name;
        std::string inner;
        std::string m = CheckValue(it.value(), f->type, scope, inner, depth + 1);
        if (!m.empty()) {
            where += "." + it.key() + inner;
            return m;
        }
    }
    return {};
}

std::string SceneValidator::CheckObjectRef(const Json& v, const NodeSpec* scope) {
    auto ref = ReferenceValue::Parse(v);
    // The form with a component is for component fields; an object field refuses it instead of
    // ignoring the component.
    if (!ref || !ref->component.empty())
        return "expected an object path or null";
    if (ref->isNull)
        return {};
    // The path is looked up among the document's nodes, not live objects, since the check runs
    // before anything is created.
    if (!ReferenceValue::Resolve(doc_, scope, ref->path)) {
        return "reference " + Quote(ref->path) + " resolves to nothing";
    }
    return {};
}

// Two types are in play: `want` is the field's type, and `named` is the one the value asks for,
// the same as `want` unless the value gives a component. The named type must be the field's type
// or derive from it. The object must then have a component of the named type, so another component
// that merely fits the field is not enough.
std::string SceneValidator::CheckComponentRef(const Json& v, std::type_index type,
                                              const NodeSpec* scope) {
    const TypeInfo* want = TypeRegistry::Instance().Find(type);
    if (!want)
        return "the field's component type is not registered";
    auto ref = ReferenceValue::Parse(v);
    if (!ref)
        return "expected an object path, {\"path\", \"component\"} or null";
    if (ref->isNull)
        return {};
    const TypeInfo* named = want;
    if (!ref->component.empty()) {
        named = ComponentType(ref->component);
        if (!named)
            return "unknown component type " + Quote(ref->component);
        if (!TypeRegistry::IsA(*named, type))
            return ref->component + " is not a " + want->name;
    }
    const NodeSpec* node = ReferenceValue::Resolve(doc_, scope, ref->path);
    if (!node)
        return "reference " + Quote(ref->path) + " resolves to nothing";
    for (const ComponentSpec& c : node->components) {
        if (TypeRegistry::IsA(*c.type, named->cppType))
            return {};
    }
    return "object " + Quote(ref->path) + " has no " + named->name + " component";
}

std::string SceneValidator::CheckAsset(const Json& v, const FieldType& t) {
    if (v.is_null())
        return {};
    if (!v.is_string())
        return "expected a content path of a " + t.assetKind + " or null";
    const std::string& path = v.get_ref<const std::string&>();
    // While collecting, a string passes without a look at the cache, and whether it loads is left
    // to AssetsLoad.
    if (deferred_) {
        deferred_->push_back({t.assetKind, path, t.kind == FieldKind::Prefab});
        return {};
    }
    return CheckAssetNow(t.assetKind, path, t.kind == FieldKind::Prefab);
}

// Loading a prefab can lead back here for the prefabs its fields name. With A naming B and B
// naming A, the second request for A returns early with no error, and the entry for A stays until
// the outer call erases it. Other asset kinds are not tracked.
std::string SceneValidator::CheckAssetNow(const std::string& kind, const std::string& path,
                                          bool prefab) {
    if (prefab && PrefabsInCheck().count(path))
        return {};
    std::string error;
    if (prefab)
        PrefabsInCheck().insert(path);
    auto asset = Assets::Instance().Load(kind, path, &error);
    if (prefab)
        PrefabsInCheck().erase(path);
    return asset ? "" : kind + " " + Quote(path) + ": " + error;
}

// Compares the same three members as operator==, so sorting puts equal uses side by side, as
// std::unique needs.
bool SceneValidator::AssetUse::operator<(const AssetUse& o) const {
    return std::tie(kind, path, prefab) < std::tie(o.kind, o.path, o.prefab);
}

bool SceneValidator::AssetUse::operator==(const AssetUse& o) const {
    return kind == o.kind && path == o.path && prefab == o.prefab;
}

std::optional<SceneError> SceneValidator::CheckAllButAssets(std::vector<AssetUse>& assets) {
    assets.clear();
    // Switches CheckAsset to collecting for this one Check. Setting it back to null afterwards
    // keeps the validator from writing to the caller's list later and lets a plain Check load
    // assets again.
    deferred_ = &assets;
    auto error = Check();
    deferred_ = nullptr;
    // Each asset once: a cell names the same few materials a hundred times.
    std::sort(assets.begin(), assets.end());
    assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
    return error;
}

// Stops at the first failure and drops its message: the sorted list no longer tells which object
// and field named the asset, so a caller that needs the exact error runs Check.
bool SceneValidator::AssetsLoad(const std::vector<AssetUse>& assets) {
    for (const AssetUse& a : assets) {
        if (!CheckAssetNow(a.kind, a.path, a.prefab).empty())
            return false;
    }
    return true;
}

std::string SceneValidator::CheckBinding(const Json& v, const NodeSpec* scope) {
    if (!v.is_object())
        return "expected a binding {\"target\", \"component\", \"method\"}";
    // Unknown keys are refused so that a misspelled "argument" is reported and not taken for a
    // call without one.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "method" && k != "argument") {
            return "unknown key " + Quote(k) + " in a binding";
        }
    }
    // Presence is tested before the value, because operator[] on a const Json must not be given a
    // missing key.
    if (!v.contains("target") || !v["target"].is_string() || !v.contains("component") ||
        !v["component"].is_string() || !v.contains("method") || !v["method"].is_string()) {
        return "a binding needs \"target\" (object path), \"component\" and \"method\"";
    }
    const std::string& component = v["component"].get_ref<const std::string&>();
    const TypeInfo* type = ComponentType(component);
    if (!type)
        return "unknown component type " + Quote(component);
    // The target is a plain path, so the component the object must have is the one the binding
    // names.
    if (auto m = CheckComponentRef(v["target"], type->cppType, scope); !m.empty())
        return m;
    const std::string& method = v["method"].get_ref<const std::string&>();
    const MethodInfo* info = type->FindMethod(method);
    if (!info)
        return "no method " + Quote(method) + " on " + component;
    // A missing argument is passed on as a null Json, so leaving it out and writing null come to
    // the same.
    return CheckArgument(v.contains("argument") ? v["argument"] : Json(), *info, scope);
}

std::string SceneValidator::CheckArgument(const Json& a, const MethodInfo& m,
                                          const NodeSpec* scope) {
    if (m.arg == ArgKind::None) {
        return a.is_null() ? "" : m.name + " takes no argument";
    }
    if (a.is_null() && ArgumentFits(m.arg, ArgKind::None))
        return {};  // an asset left out: the method gets none
    const char* kind = ArgKindName(m.arg);
    const bool vowel = std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    std::string expected = m.name + " takes " + (vowel ? "an " : "a ") + kind +
                           ": \"argument\": {\"" + kind + "\": ...}";
    // The argument is an object with exactly one key, the name of the kind the method takes. A
    // value under another kind's key is refused even where the JSON itself would fit, as a whole
    // number would for a float.
    if (!a.is_object() || a.size() != 1 || !a.contains(kind))
        return expected;
    const Json& v = a[kind];
    switch (m.arg) {
        case ArgKind::Bool:
            return v.is_boolean() ? "" : expected;
        case ArgKind::Int: {
            // A single number has no path inside it, so `where` stays empty and can be dropped.
            std::string where;
            return CheckValue(v, FieldType(FieldKind::Int), scope, where, 0);
        }
        case ArgKind::Float: {
            std::string where;
            return CheckValue(v, FieldType(FieldKind::Float), scope, where, 0);
        }
        case ArgKind::String:
            return v.is_string() ? "" : expected;
        case ArgKind::Object:
            return m.objectIsComponent ? CheckComponentRef(v, m.objectType, scope)
                                       : CheckObjectRef(v, scope);
        case ArgKind::Enum: {
            // A field type made up on the spot lets enum arguments go through the same check as
            // enum fields.
            FieldType t(FieldKind::Enum);
            t.cppType = m.enumType;
            return CheckEnum(v, t);
        }
        case ArgKind::Asset: {
            FieldType t(FieldKind::Asset);
            t.assetKind = m.assetKind;
            // CheckAsset would accept null, but under the kind's key it is refused: to pass no
            // asset, the whole argument is left out or null, which is handled above.
            return v.is_null() ? expected : CheckAsset(v, t);
        }
        case ArgKind::None:
            break;
    }
    return {};
}

}  // namespace Platform

/*
 * Converts field values between JSON and C++ for vectors, colours, enums, records and bound method
 * calls. Enums, records and bindings look their type up in the TypeRegistry during the call, so a
 * type that was not registered is noticed only when a value is handled. The record functions pass
 * each registered field to its own accessor, which may lead back here for nested values. The
 * context handed along resolves references on load, turns them into JSON on save and remaps them
 * on copy.
 */
#include "platform/scene/FieldCodec.h"

#include <cfloat>
#include <cmath>

#include "platform/core/NumberFormat.h"
#include "platform/engine/Component.h"
#include "platform/scene/MethodBinding.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform::Codec {

// Tests all elements before writing the first, so a refused array leaves out as it was: [1, 2,
// "x"] with n = 3 changes nothing. The length must equal n, and out needs room for n floats.
bool LoadVector(float* out, int n, const Json& j) {
    if (!j.is_array() || j.size() != size_t(n))
        return false;
    for (int i = 0; i < n; ++i) {
        // A float holds the value, or the file is wrong (a cast of 1e300 would be undefined).
        const Json& v = j[size_t(i)];
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::fabs(v.get<double>()) > double(FLT_MAX))
            return false;
    }
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(j[size_t(i)].get<double>());
    return true;
}

Json SaveVector(const float* v, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(v[i]);
    return out;
}

// Takes a hex string or an array of three or four numbers, and assigns out only once the whole
// value has been read. Array values are not limited to 0..1 here.
bool LoadColor(Color& out, const Json& j) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The length is tested first, so s[0] is not read from an empty string. Both accepted
        // lengths are odd, which gives the digit at i a partner at i + 1 in the loop below.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return false;
        float c[4] = {1, 1, 1, 1};
        // i steps over digit pairs, k over channels: "#FF8000" gives 255, 128 and 0, stored as 1,
        // about 0.502 and 0, while alpha keeps its preset 1. With nine characters k reaches 3 and
        // alpha is replaced.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = NumberFormat::HexDigit(s[i]), lo = NumberFormat::HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            c[k] = float(hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return false;
    float c[4] = {1, 1, 1, 1};
    if (!LoadVector(c, int(j.size()), j))
        return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// Writes out only after both the type and the name were found, so a value the caller preset
// survives a failure.
bool LoadEnum(std::type_index type, int& out, const Json& j) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info || !j.is_string())
        return false;
    auto value = info->EnumValue(j.get_ref<const std::string&>());
    if (!value)
        return false;
    out = *value;
    return true;
}

Json SaveEnum(std::type_index type, int value) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    std::string_view name = info ? info->EnumName(value) : std::string_view();
    // A value without a name (a cast in code) is kept as its number so nothing is lost silently.
    return name.empty() ? Json(value) : Json(std::string(name));
}

// Walks the keys in the JSON, not the fields of the type: a field that is left out keeps its
// current value, and a key without a matching field is skipped. owner must really be of this type,
// because it travels on as a bare pointer.
void LoadRecord(std::type_index type, void* owner, const Json& j, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info || !j.is_object())
        return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (const FieldInfo* f = info->FindField(it.key()))
            f->load(owner, it.value(), ctx);
    }
}

Json SaveRecord(std::type_index type, const void* owner, SaveContext& ctx) {
    Json out = Json::object();
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info)
        return out;
    // Unlike loading, this goes by the registered fields, so values still at their defaults are
    // written too.
    for (const auto& f : info->fields)
        out[f.name] = f.save(owner, ctx);
    return out;
}

// Touches registered fields only; other members are left to the caller, which assigns the whole
// record beforehand.
void CopyRecord(std::type_index type, const void* src, void* dst, CopyContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info)
        return;
    for (const auto& f : info->fields)
        f.copy(src, dst, ctx);
}

namespace {

// The reference value of the component a binding targets.
Json TargetRef(const Json& binding) {
    // A binding keeps its target path and component name side by side, while ResolveComponent
    // takes them as one reference value, so "target" is renamed to "path" here. A missing key
    // becomes null.
    Json ref = Json::object();
    ref["path"] = binding.value("target", Json());
    ref["component"] = binding.value("component", Json());
    return ref;
}

}  // namespace

void LoadBinding(MethodBinding& out, const Json& j, LoadContext& ctx) {
    // Resetting first means that an early return leaves an empty or partly filled binding, never
    // remains of the previous one.
    out = MethodBinding{};
    if (!j.is_object())
        return;
    auto component = j.find("component");
    const TypeInfo* type = component != j.end() && component->is_string()
                               ? TypeRegistry::Instance().Find(component->get<std::string>())
                               : nullptr;
    if (!type)
        return;
    // The method is looked up in the named type and not in the resolved target, so name and
    // argument are still read when the target resolves to null.
    out.target = Ref<Component>(ctx.ResolveComponent(TargetRef(j), type->cppType));
    out.method = j.value("method", std::string());
    const MethodInfo* method = type->FindMethod(out.method);
    auto arg = j.find("argument");
    if (!method || arg == j.end() || !arg->is_object())
        return;
    MethodArgument& a = out.argument;
    // The registered method decides the argument kind, and only the key of that kind is read: a
    // Float method takes 0.5 from {"float": 0.5} and ignores an "int" beside it.
    a.kind = method->arg;
    switch (method->arg) {
        case ArgKind::None:
            break;
        case ArgKind::Bool:
            a.boolValue = arg->value("bool", false);
            break;
        case ArgKind::Int:
            a.intValue = int(arg->value("int", int64_t(0)));
            break;
        case ArgKind::Float:
            a.floatValue = float(arg->value("float", 0.0));
            break;
        case ArgKind::String:
            a.stringValue = arg->value("string", std::string());
            break;
        case ArgKind::Object: {
            Json ref = arg->value("object", Json());
            if (method->objectIsComponent) {
                a.objectValue = Ref<Object>(ctx.ResolveComponent(ref, method->objectType));
            } else {
                a.objectValue = Ref<Object>(ctx.ResolveObject(ref));
            }
            break;
        }
        case ArgKind::Enum:
            // Enum arguments share intValue with Int; an unknown name leaves it at its default.
            LoadEnum(method->enumType, a.intValue, arg->value("enum", Json()));
            break;
        case ArgKind::Asset: {
            Json path = arg->value("asset", Json());
            if (path.is_string())
                a.assetValue = ctx.LoadAsset(method->assetKind, path.get_ref<const std::string&>());
            break;
        }
    }
}

Json SaveBinding(const MethodBinding& b, SaveContext& ctx) {
    Json out = Json::object();
    // The reverse of TargetRef: the reference value is split into "target" and "component", which
    // both become null if it is not an object.
    Json target = ctx.ComponentRef(b.target.Get());
    out["target"] = target.is_object() ? target.value("path", Json()) : Json();
    out["component"] = target.is_object() ? target.value("component", Json()) : Json();
    out["method"] = b.method;
    const MethodArgument& a = b.argument;
    switch (a.kind) {
        case ArgKind::None:
            break;
        case ArgKind::Bool:
            // The double braces matter: the JSON library reads a list of string-first pairs as an
            // object, whereas {"bool", x} alone would become a two-element array.
            out["argument"] = {{"bool", a.boolValue}};
            break;
        case ArgKind::Int:
            out["argument"] = {{"int", a.intValue}};
            break;
        case ArgKind::Float:
            out["argument"] = {{"float", a.floatValue}};
            break;
        case ArgKind::String:
            out["argument"] = {{"string", a.stringValue}};
            break;
        case ArgKind::Object: {
            Object* o = a.objectValue.Get();
            Json ref = nullptr;
            // The argument may be a component or a scene object, and each has its own reference
            // form. Null fails both casts and is saved as null.
            if (auto* c = dynamic_cast<Component*>(o)) {
                ref = ctx.ComponentRef(c);
            } else if (auto* so = dynamic_cast<SceneObject*>(o)) {
                ref = ctx.ObjectRef(so);
            }
            out["argument"] = {{"object", ref}};
            break;
        }
        case ArgKind::Enum: {
            // The argument holds just the number, so the enum type has to come from the method,
            // found through the live target. Without a target or method the plain number is
            // written.
            const TypeInfo* type =
                b.target ? TypeRegistry::Instance().TypeOf(*b.target.Get()) : nullptr;
            const MethodInfo* m = type ? type->FindMethod(b.method) : nullptr;
            out["argument"] = {{"enum", m ? SaveEnum(m->enumType, a.intValue) : Json(a.intValue)}};
            break;
        }
        case ArgKind::Asset:
            if (a.assetValue)
                out["argument"] = {{"asset", a.assetValue->Path()}};
            break;
    }
    return out;
}

void CopyBinding(const MethodBinding& src, MethodBinding& dst, CopyContext& ctx) {
    // Assignment brings over the method name, plain argument values and the shared asset handle;
    // only the two object references then need remapping.
    dst = src;
    if (Component* c = src.target.Get()) {
        dst.target = Ref<Component>(dynamic_cast<Component*>(ctx.Remap(c)));
    }
    if (Object* o = src.argument.objectValue.Get())
        dst.argument.objectValue = Ref<Object>(ctx.Remap(o));
}

}  // namespace Platform::Codec

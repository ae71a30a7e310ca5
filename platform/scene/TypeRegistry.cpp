/*
 * Keeps the type records in one deque and indexes them by C++ type and by name. A registration
 * passes through Create, which makes the record findable by type, then Publish, which adds the
 * name once the record is filled in.
 */
#include "platform/scene/TypeRegistry.h"

#include "platform/core/Log.h"

namespace Platform {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Create(std::string name, std::type_index type) {
    TypeInfo& info = types_.emplace_back();
    info.name = std::move(name);
    info.cppType = type;
    // Known by type at once, so that a Reflect that refers to its own type finds it.
    byType_[type] = &info;
    return info;
}

const TypeInfo& TypeRegistry::Publish(TypeInfo& info) {
    // emplace leaves an existing entry alone, so the first type to take a name keeps it.
    auto [it, added] = byName_.emplace(info.name, &info);
    if (!added && it->second != &info) {
        Log::Error("[scene] two types registered as \"" + info.name +
                   "\"; the second is known by its C++ type only");
    }
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid gives the exact dynamic type, so an unregistered subclass of a registered component
// yields null.
const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
    return Find(std::type_index(typeid(component)));
}

bool TypeRegistry::IsA(const TypeInfo& type, std::type_index base) {
    if (type.cppType == base)
        return true;
    // Component itself is matched by category, so it need not appear in bases.
    if (base == std::type_index(typeid(Component)))
        return type.category == TypeCategory::Component;
    // Looks one level deep: a base's own bases are not followed.
    for (auto b : type.bases) {
        if (b == base)
            return true;
    }
    return false;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    for (const auto& t : types_)
        out.push_back(&t);
    return out;
}

namespace Reflection {
const TypeInfo* Find(std::type_index type) {
    return TypeRegistry::Instance().Find(type);
}
}  // namespace Reflection

}  // namespace Platform

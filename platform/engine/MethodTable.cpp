/*
 * Keeps one process-wide table from a type to its named methods and its direct bases, filled by
 * Add and AddBase. Find goes from a name to a method and NameOf from a method to its name, both
 * beginning at the component's dynamic type and following the recorded bases. A type without an
 * entry ends the search on that path.
 */
#include "platform/engine/MethodTable.h"

#include <map>
#include <vector>

#include "platform/engine/Component.h"

namespace Platform {

namespace {

struct TypeMethods {
    std::map<std::string, MethodTable::Method, std::less<>> methods;
    std::vector<std::type_index> bases;
};

std::unordered_map<std::type_index, TypeMethods>& Table() {
    // Built on first use, so registrations made during static initialization work in whatever
    // order the files are initialized.
    static std::unordered_map<std::type_index, TypeMethods> table;
    return table;
}

}  // namespace

void MethodTable::Add(std::type_index type, std::string_view name, Method method) {
    Table()[type].methods[std::string(name)] = method;
}

void MethodTable::AddBase(std::type_index derived, std::type_index base) {
    auto& bases = Table()[derived].bases;
    for (auto b : bases) {
        if (b == base)
            return;
    }
    bases.push_back(base);
}

MethodTable::Method MethodTable::Find(std::type_index type, std::string_view name) {
    auto& table = Table();
    auto it = table.find(type);
    if (it == table.end())
        return nullptr;
    auto m = it->second.methods.find(name);
    if (m != it->second.methods.end())
        return m->second;
    // The type's own methods were tried first, so a derived name hides the same name in a base;
    // bases follow depth first, in the order they were added.
    for (auto base : it->second.bases) {
        if (Method found = Find(base, name))
            return found;
    }
    return nullptr;
}

MethodTable::Method MethodTable::Find(const Component& component, std::string_view name) {
    return Find(typeid(component), name);
}

std::string MethodTable::NameOf(const Component& component, Method method) {
    auto& table = Table();
    std::vector<std::type_index> pending{typeid(component)};
    while (!pending.empty()) {
        auto type = pending.back();
        pending.pop_back();
        auto it = table.find(type);
        if (it == table.end())
            continue;
        for (auto& [name, m] : it->second.methods) {
            if (m == method)
                return name;
        }
        pending.insert(pending.end(), it->second.bases.begin(), it->second.bases.end());
    }
    return {};
}

}  // namespace Platform

/*
 * Scans a type's own vectors in order, so the first match wins and a miss gives null or empty;
 * fields and methods of registered bases are not searched here.
 */
#include "platform/scene/TypeInfo.h"

namespace Platform {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const auto& m : methods) {
        if (m.name == methodName)
            return &m;
    }
    return nullptr;
}

std::optional<int> TypeInfo::EnumValue(std::string_view valueName) const {
    for (const auto& [n, v] : enumValues) {
        if (n == valueName)
            return v;
    }
    return std::nullopt;
}

// The view refers to the string stored in enumValues and copies nothing.
std::string_view TypeInfo::EnumName(int value) const {
    for (const auto& [n, v] : enumValues) {
        if (v == value)
            return n;
    }
    return {};
}

}  // namespace Platform

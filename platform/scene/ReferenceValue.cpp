/*
 * Parses the written forms of a reference and finds the described object it names; a malformed
 * value gives nullopt, while a written null gives a value with isNull set.
 */
#include "platform/scene/ReferenceValue.h"

#include "platform/scene/SceneDocument.h"

namespace Platform {

std::optional<ReferenceValue> ReferenceValue::Parse(const Json& j) {
    ReferenceValue r;
    if (j.is_null())
        return r;
    r.isNull = false;
    if (j.is_string()) {
        r.path = j.get<std::string>();
        return r;
    }
    if (!j.is_object())
        return std::nullopt;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string())
            return std::nullopt;
        if (it.key() == "path") {
            r.path = it.value().get<std::string>();
        } else if (it.key() == "component") {
            r.component = it.value().get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    // Only the key is required: {"path": ""} passes, {"component": "Button"} alone does not.
    if (!j.contains("path"))
        return std::nullopt;
    return r;
}

// With a scope, "" names the scope object itself; without one it finds nothing.
const NodeSpec* ReferenceValue::Resolve(const SceneDocument& doc, const NodeSpec* scope,
                                        const std::string& path) {
    return scope ? scope->FindRelative(path) : doc.Find(path);
}

}  // namespace Platform

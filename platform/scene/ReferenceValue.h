// ReferenceValue: a reference as written in a file: null, "Path/To/Object", or
// {"path": "Path/To/Object", "component": "TypeName"}. Paths resolve in the scope of the file
// that wrote them (see SceneDocument.h).
#pragma once

#include <optional>
#include <string>

#include "platform/scene/Json.h"

namespace Platform {

struct NodeSpec;
class SceneDocument;

struct ReferenceValue {
    bool isNull = true;
    std::string path;
    std::string component;  // empty: the field's own type

    // Reads a reference value; nothing when it has another shape.
    static std::optional<ReferenceValue> Parse(const Json& j);
    // The object a path names from `scope` (null scope: the top of `doc`), or null.
    static const NodeSpec* Resolve(const SceneDocument& doc, const NodeSpec* scope,
                                   const std::string& path);
};

}  // namespace Platform

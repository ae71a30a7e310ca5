// SceneError: what is wrong with a scene or prefab file, and where: the file, the object path in
// the (prefab-expanded) tree, the component and field, and for syntax errors the line and column.
#pragma once

#include <string>

namespace Platform {

struct SceneError {
    std::string file;        // content path ("scenes/Menu.json")
    std::string objectPath;  // "Canvas/Menu/Play", empty for file-level errors
    std::string component;   // component type, when the error is in one
    std::string field;       // "onClick[0].method", when the error is in a field
    std::string message;
    int line = 0;  // syntax errors: 1-based position
    int column = 0;

    // One line: "scenes/Menu.json: Canvas/Play: Button.onClick[0].method: no method ..." or
    // "scenes/Menu.json:3:14: syntax error: ...".
    std::string ToString() const;
};

}  // namespace Platform

/*
 * Joins the parts of the location that are set into one line and skips the empty ones.
 */
#include "platform/scene/SceneError.h"

namespace Platform {

std::string SceneError::ToString() const {
    std::string out = file;
    if (line > 0)
        out += ":" + std::to_string(line) + ":" + std::to_string(column);
    out += ": ";
    if (!objectPath.empty())
        out += "object \"" + objectPath + "\": ";
    if (!component.empty()) {
        out += component;
        // Gives "Button.onClick: " with a field and "Button: " without.
        out += field.empty() ? ": " : "." + field + ": ";
    } else if (!field.empty()) {
        out += field + ": ";
    }
    return out + message;
}

}  // namespace Platform

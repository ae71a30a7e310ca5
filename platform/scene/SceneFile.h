// SceneFile: reads a scene file from content, checks all of it (SceneValidator) and only then
// creates its objects at the top level of a scene (SceneBuilder). A file with any error creates
// nothing: the error names the file, the object path and the field, and for syntax errors the
// line and column. The file format is described in SceneDocument.h and content/scenes/README.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SceneError.h"

namespace Platform {

class Scene;
class SceneObject;

class SceneFile {
public:
    // Loads the scene file at content path `path` ("scenes/Menu.json") into `scene`.
    static std::optional<SceneError> Load(const std::string& path, Scene& scene);
    // The same from file text already in memory; `file` only names it in errors.
    static std::optional<SceneError> LoadText(const std::string& file, const std::string& text,
                                              Scene& scene);
    // Checks the scene or prefab file at content path `path` without creating anything.
    static std::optional<SceneError> Check(const std::string& path);
    // Checks file text (a scene, or a prefab when `prefab`) without creating anything.
    static std::optional<SceneError> CheckText(const std::string& file, const std::string& text,
                                               bool prefab = false);
};

}  // namespace Platform

// SceneDocument: a scene or prefab file read into a tree of object descriptions, with every
// prefab instance expanded in place and its overrides applied. Nothing is created from it yet:
// the SceneValidator checks it whole, then the SceneBuilder creates objects from it.
//
// Scene file:  {"objects": [OBJECT, ...]}
// Prefab file: {"root": OBJECT}
// OBJECT:
//   {"name": "Car", "active": true,
//    "transform": {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [...]},
//    "components": [{"type": "MeshRenderer", "enabled": true, "fields": {"mesh": "Box"}}],
//    "children": [OBJECT, ...]}
// or a prefab instance, whose own name, active flag and transform replace the prefab root's,
// whose components and children are added to the root, and whose overrides change objects
// inside the prefab (paths relative to the instance root, "" for the root itself):
//   {"prefab": "prefabs/Coin.json", "name": "Coin 1", "transform": {...},
//    "overrides": [{"path": "Body", "active": false, "transform": {...},
//                   "components": [{"type": "MeshRenderer", "enabled": false, "fields": {...}}],
//                   "addComponents": [...], "addChildren": [OBJECT, ...]}]}
// An override's component entry changes the first component of that type on the object.
//
// References in field values are object paths, resolved in the file that wrote them: from the
// scene's top level in a scene file ("Canvas/Menu"), from the prefab root in a prefab file
// ("Body/Wheel", "" for the root), so a prefab's internal references follow each instance.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/scene/Json.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/TypeInfo.h"

namespace Platform {

struct NodeSpec;

// A field value as written, with the object its references are relative to.
struct FieldValue {
    std::string name;
    Json value;
    const NodeSpec* scope = nullptr;  // the root references resolve from (null: the scene top)
    std::string file;                 // where it was written
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;
    std::string file;

    FieldValue* Find(const std::string& fieldName);
};

struct NodeSpec {
    std::string name = "Object";
    bool active = true;
    Vector3 position{0.0f};
    Vector3 euler{0.0f};
    Vector3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::vector<std::unique_ptr<NodeSpec>> children;
    NodeSpec* parent = nullptr;
    std::string file;    // the file that declared this object
    std::string prefab;  // prefab instances: the prefab's content path

    // "A/B/C" from the top of the tree.
    std::string Path() const;
    // The descendant at a relative path ("" is this node), or null.
    const NodeSpec* FindRelative(std::string_view path) const;
};

class SceneDocument {
public:
    // Reads a scene file; errors are reported through `error()`.
    static SceneDocument FromScene(const std::string& file, const std::string& text);
    // Reads a prefab file (for instantiating it or checking it alone).
    static SceneDocument FromPrefab(const std::string& file, const std::string& text);
    // Reads the content file at `path` (scene or prefab by its top-level key).
    static SceneDocument FromContent(const std::string& path);

    bool Ok() const { return !error_.has_value(); }
    // Read off the main thread and stopped at a model prefab (see DocumentReader::OffMainThread):
    // read it again on the main thread.
    bool NeedsMainThread() const { return needsMainThread_; }
    const std::optional<SceneError>& Error() const { return error_; }
    // The top-level objects (a prefab document has exactly one).
    const std::vector<std::unique_ptr<NodeSpec>>& Roots() const { return roots_; }
    const std::string& File() const { return file_; }
    bool IsPrefab() const { return prefab_; }
    // The object at a path from the top of the tree, or null.
    const NodeSpec* Find(std::string_view path) const;
    // Content paths of every prefab file expanded into this document.
    const std::set<std::string>& PrefabsUsed() const { return prefabsUsed_; }

private:
    friend class DocumentReader;
    std::string file_;
    bool prefab_ = false;
    bool needsMainThread_ = false;
    std::vector<std::unique_ptr<NodeSpec>> roots_;
    std::optional<SceneError> error_;
    std::set<std::string> prefabsUsed_;
};

}  // namespace Platform

// SceneBuilder: creates the objects of a checked SceneDocument at the top level of a scene.
// Every root is created inactive, its subtree, components and field values filled in, and only
// then activated (if its flag says so), so Awake and OnEnable see fully set fields and the
// references between objects of the document already in place.
//
// Build does it all at once. Begin and Continue do it a slice at a time (a large streamed scene
// over several frames): objects are created, then their fields filled, at most `objects` of them
// a call, and the last call activates the roots. Between calls the objects are there but
// inactive; the document and the scene must outlive the builder.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/scene/FieldContexts.h"
#include "platform/scene/SceneDocument.h"

namespace Platform {

class Scene;
class SceneObject;
class Component;

class SceneBuilder : private LoadContext {
public:
    explicit SceneBuilder(const SceneDocument& doc) : doc_(doc) {}

    // Creates the document's objects in `scene` and returns its roots. The document must have
    // passed the SceneValidator.
    std::vector<SceneObject*> Build(Scene& scene);

    void Begin(Scene& scene);
    // Works through at most `objects` objects (at least one); true once the roots are active.
    bool Continue(int objects);
    const std::vector<SceneObject*>& Roots() const { return roots_; }

private:
    struct Entry {
        const NodeSpec* node;
        int parent;  // index of the parent's entry, -1 for a root
        SceneObject* object = nullptr;
    };
    void List(const NodeSpec& node, int parent);
    void Create(Entry& e);
    void LoadFields(const NodeSpec& node);

    SceneObject* ResolveObject(const Json& ref) override;
    Component* ResolveComponent(const Json& ref, std::type_index type) override;
    std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) override;

    const SceneDocument& doc_;
    Scene* scene_ = nullptr;
    const NodeSpec* scope_ = nullptr;
    // Every object in creation order (depth first, as the file lists them), how many are
    // created and how many have their fields.
    std::vector<Entry> entries_;
    size_t created_ = 0, filled_ = 0;
    std::vector<SceneObject*> roots_;
    std::unordered_map<const NodeSpec*, SceneObject*> objects_;
    std::unordered_map<const ComponentSpec*, Component*> components_;
};

}  // namespace Platform

// SceneBuilder: creates the objects of a checked SceneDocument at the top level of a scene.
// Every root is created inactive, its subtree, components and field values filled in, and only
// then activated (if its flag says so), so Awake and OnEnable see fully set fields and the
// references between objects of the document already in place.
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

private:
    void Create(const NodeSpec& node, SceneObject& object);
    void LoadFields(const NodeSpec& node);

    SceneObject* ResolveObject(const Json& ref) override;
    Component* ResolveComponent(const Json& ref, std::type_index type) override;
    std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) override;

    const SceneDocument& doc_;
    const NodeSpec* scope_ = nullptr;
    std::unordered_map<const NodeSpec*, SceneObject*> objects_;
    std::unordered_map<const ComponentSpec*, Component*> components_;
};

}  // namespace Platform

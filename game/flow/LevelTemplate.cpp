/*
 * Copies a level's subtree in two passes. CopyTree first creates the objects and components and
 * records each original with its copy; CopyLevelTemplate then copies the registered fields through
 * that map. Fields have to wait for the second pass because a reference may point at an object
 * further down the tree, whose copy does not exist yet during the first.
 */
#include "game/flow/LevelTemplate.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/FieldContexts.h"
#include "platform/scene/TypeRegistry.h"

namespace Game {

namespace {

using Platform::Component;
using Platform::SceneObject;

class Remapper : public Platform::CopyContext {
public:
    Platform::Object* Remap(Platform::Object* original) override {
        // Whatever lies outside the template is not in the map and comes back unchanged, so the
        // copy shares it with the template. A null reference stays null in the same way.
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::unordered_map<Platform::Object*, Platform::Object*> map;
};

struct PendingCopy {
    const Platform::TypeInfo* type;
    Component* source;
    Component* copy;
};

// Builds the objects (inactive under an inactive root, so nothing wakes before its fields are
// in) and adds the components.
void CopyTree(const SceneObject& source, SceneObject& copy, Remapper& remap,
              std::vector<PendingCopy>& pending) {
    remap.map[const_cast<SceneObject*>(&source)] = &copy;
    for (size_t i = 0; i < source.ComponentCount(); ++i) {
        Component& c = source.ComponentAt(i);
        const Platform::TypeInfo* type = Platform::TypeRegistry::Instance().TypeOf(c);
        if (!type || !type->addTo) {
            Platform::Log::Error("[flow] level copy of " + source.Path() + ": " + c.TypeName() +
                                 " is not a registered component; left out");
            // A component left out here never enters the map, so copied fields that refer to it
            // keep pointing at the template's own component.
            continue;
        }
        Component& added = type->addTo(copy);
        added.SetEnabled(c.Enabled());
        remap.map[&c] = &added;
        pending.push_back({type, &c, &added});
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        const SceneObject& child = source.Child(i);
        SceneObject& childCopy = SceneObject::Create(child.Name(), &copy);
        // Takes the child's own flag: templates are normally inactive, so a state that counted the
        // parents would switch every child off.
        childCopy.SetActive(child.ActiveSelf());
        Platform::Transform& t = childCopy.GetTransform();
        t.SetLocalPosition(child.GetTransform().LocalPosition());
        t.SetLocalRotation(child.GetTransform().LocalRotation());
        t.SetLocalScale(child.GetTransform().LocalScale());
        CopyTree(child, childCopy, remap, pending);
    }
}

}  // namespace

SceneObject& CopyLevelTemplate(SceneObject& level) {
    SceneObject& root = SceneObject::Create(level.Name());
    root.SetActive(false);
    const Platform::Transform& from = level.GetTransform();
    root.GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
    // The copy has no parent, so it needs the world scale. A template scaled 2 under a parent
    // scaled 3 gets 6.
    root.GetTransform().SetLocalScale(from.LossyScale());
    Remapper remap;
    std::vector<PendingCopy> pending;
    CopyTree(level, root, remap, pending);
    for (const PendingCopy& p : pending) {
        const void* src = p.type->fromComponent(*p.source);
        void* dst = p.type->fromComponent(*p.copy);
        for (const Platform::FieldInfo& field : p.type->fields)
            field.copy(src, dst, remap);
    }
    root.SetActive(true);
    return root;
}

}  // namespace Game

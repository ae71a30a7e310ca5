/*
 * Creates new objects in the active scene, from a prefab or from an existing object. A prefab's
 * document is handed to SceneBuilder, while a live object is duplicated by SubtreeCopy in two
 * passes: objects and components first, then registered fields. Between the passes, map_ links
 * originals to copies, and the field codecs query it through Remap. The functions return null on
 * failure.
 */
#include "platform/scene/Instantiate.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/FieldContexts.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

// Copies a subtree: first every object and component (so that every copy exists), then the
// fields, with references into the subtree remapped.
class SubtreeCopy : private CopyContext {
public:
    SceneObject* Run(const SceneObject& original, Scene& scene) {
        SceneObject& root = SceneObject::CreateIn(scene, original.Name());
        // Kept inactive until the fields are filled, so the subtree is not activated while its
        // components still hold default values.
        root.SetActive(false);
        const Transform& from = original.GetTransform();
        // The copy has no parent, so it takes the original's world pose, and the world scale
        // becomes its local scale: scale 2 under a parent of scale 3 gives 6.
        root.GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
        root.GetTransform().SetLocalScale(from.LossyScale());
        CopyObjects(original, root);
        // Must follow the whole walk: a component on the root may refer to a deep child, and Remap
        // would return the original if that child were not in map_ yet.
        for (auto& [src, dst] : pairs_)
            CopyFields(*src, *dst);
        root.SetActive(original.ActiveSelf());
        return &root;
    }

private:
    void CopyObjects(const SceneObject& src, SceneObject& dst) {
        // The const_cast only makes the pointer usable as a key; the original is not modified
        // through it.
        map_[const_cast<SceneObject*>(&src)] = &dst;
        for (size_t i = 0; i < src.ComponentCount(); ++i) {
            Component& c = src.ComponentAt(i);
            const TypeInfo* type = TypeRegistry::Instance().TypeOf(c);
            if (!type || !type->addTo) {
                Log::Warning("[scene] Instantiate: " + c.DebugName() +
                             " is not a registered component type; the copy goes without it");
                // Without an entry in map_, references to this component keep pointing to the
                // original.
                continue;
            }
            Component& copy = type->addTo(dst);
            copy.SetEnabled(c.Enabled());
            map_[&c] = &copy;
            pairs_.emplace_back(&c, &copy);
        }
        for (size_t i = 0; i < src.ChildCount(); ++i) {
            const SceneObject& child = src.Child(i);
            // Skips the child with everything below it.
            if (child.IsBeingDestroyed())
                continue;
            SceneObject& copy = SceneObject::Create(child.Name(), &dst);
            copy.SetActive(child.ActiveSelf());
            const Transform& t = child.GetTransform();
            // Children keep local values, since their parent's copy already stands in for the
            // original parent.
            copy.GetTransform().SetLocalPosition(t.LocalPosition());
            copy.GetTransform().SetLocalRotation(t.LocalRotation());
            copy.GetTransform().SetLocalScale(t.LocalScale());
            CopyObjects(child, copy);
        }
    }

    // type needs no null test, because pairs_ receives only components whose type was found.
    void CopyFields(Component& src, Component& dst) {
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(src);
        void* from = type->fromComponent(src);
        void* to = type->fromComponent(dst);
        if (!from || !to)
            return;
        for (const FieldInfo& f : type->fields)
            f.copy(from, to, *this);
    }

    Object* Remap(Object* original) override {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }

    // Original to copy, for scene objects and components alike.
    std::unordered_map<Object*, Object*> map_;
    std::vector<std::pair<Component*, Component*>> pairs_;
};

// what is used only in the error message.
Scene* TargetScene(const char* what) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error(std::string("[scene] Instantiate(") + what + "): no engine is running");
        return nullptr;
    }
    return &engine->Scenes().ActiveScene();
}

}  // namespace

SceneObject* Instantiate(const Prefab& prefab) {
    Scene* scene = TargetScene("prefab");
    if (!scene)
        return nullptr;
    auto roots = SceneBuilder(prefab.Document()).Build(*scene);
    // Only the first root is returned, even if the build gave several.
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* Instantiate(const std::shared_ptr<Prefab>& prefab) {
    if (!prefab) {
        Log::Error("[scene] Instantiate: the prefab is missing");
        return nullptr;
    }
    return Instantiate(*prefab);
}

SceneObject* Instantiate(const SceneObject& original) {
    if (original.IsBeingDestroyed()) {
        Log::Error("[scene] Instantiate: \"" + original.Path() + "\" is being destroyed");
        return nullptr;
    }
    Scene* scene = TargetScene("object");
    if (!scene)
        return nullptr;
    // A fresh SubtreeCopy per call keeps mappings from an earlier copy out of this one.
    return SubtreeCopy().Run(original, *scene);
}

}  // namespace Platform

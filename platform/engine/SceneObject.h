// SceneObject: a named node of a scene with an own active flag, a parent, ordered children, a
// Transform and components. Active in hierarchy = its own flag and every ancestor's.
// Ownership: a scene owns its root objects, an object owns its children and components.
// Creating, destroying, activating and deactivating during any callback is safe: activity
// changes are applied component by component against a snapshot, and each component's state
// is checked again before every call, so a callback that changes the tree only changes what
// the rest of the propagation finds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/Transform.h"

namespace Platform {

class Component;
class Scene;
// Defined in Component.h: which per-frame calls a component type overrides.
template <class T>
constexpr uint8_t CallMaskOf();
class Engine;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    // A new object at the top level of the current engine's active scene, or under `parent`.
    static SceneObject& Create(std::string name = "Object", SceneObject* parent = nullptr);
    // A new object at the top level of `scene`.
    static SceneObject& CreateIn(Scene& scene, std::string name = "Object");
    // How many objects have been made in this process so far, by any engine (a scene load, a
    // copy of a template, a Create): a frame in which it moves built something.
    static uint64_t CreatedCount() { return created_.load(std::memory_order_relaxed); }
    // Counts every change to the shape of any tree in this process: an object made, destroyed,
    // moved or reordered, a component added or removed. What walks the trees can keep what it
    // found while this stays the same.
    static uint64_t StructureChanges() { return structure_.load(std::memory_order_relaxed); }
    static void NoteStructureChange() { structure_.fetch_add(1, std::memory_order_relaxed); }
    // Counts every time an object of any tree turns active or inactive in hierarchy. With this
    // and StructureChanges the same, every object's ActiveInHierarchy is what it was.
    static uint64_t ActivityChanges() { return activity_.load(std::memory_order_relaxed); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    SceneObject* Parent() const { return parent_; }
    // Moves under `parent` (null: top level of its scene), keeping the world pose when asked.
    // Refused with an error when `parent` is this object or one of its descendants.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(size_t index) const { return *children_[index]; }
    // Index among its siblings (children of its parent, or roots of its scene).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Descendant by relative path "Child/Grandchild" (inactive ones included), or null.
    SceneObject* Find(std::string_view path) const;
    // "Root/Child/This".
    std::string Path() const;
    Scene* GetScene() const { return scene_; }
    Engine& GetEngine() const { return *engine_; }
    // True from Destroy (deferred) or DestroyImmediate until it is gone.
    bool IsBeingDestroyed() const { return destroying_ || pendingDestroy_; }

    // Adds a component; Awake (and OnEnable) run at once when the object is active in hierarchy.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        SetCallMask(ref, CallMaskOf<T>());
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    // Depth first from this object; inactive objects are skipped unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first), so a caller can keep one list's room.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

    // Engine-internal: used by Engine, Scene and Component.
    void RefreshHierarchy();
    std::unique_ptr<Component> DetachComponent(Component& component);
    std::unique_ptr<SceneObject> DetachFromContainer();
    void AdoptChild(std::unique_ptr<SceneObject> child, size_t index);
    void SetSceneRecursive(Scene* scene);

private:
    friend class Engine;
    friend class Scene;
    friend void DestroyImmediate(SceneObject&);
    friend void Destroy(SceneObject&);
    friend void DontDestroyOnLoad(SceneObject&);
    SceneObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    static void SetCallMask(Component& component, uint8_t mask);
    std::vector<std::unique_ptr<SceneObject>>& Siblings() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        for (auto& child : children_)
            child->CollectInChildren(out, includeInactive);
    }

    static inline std::atomic<uint64_t> created_{0};
    static inline std::atomic<uint64_t> structure_{0};
    static inline std::atomic<uint64_t> activity_{0};

    Engine* engine_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred destruction at the end of the frame; DestroyImmediate removes within the call.
// Both call OnDisable (if it was enabled and active) then OnDestroy, stop the component's
// routines and cancel its delayed invocations.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
// Moves a top-level object (or the top of its tree) into the scene that survives scene loads.
void DontDestroyOnLoad(SceneObject& object);

}  // namespace Platform

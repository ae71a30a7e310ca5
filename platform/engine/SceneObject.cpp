/*
 * Creates, moves, switches and destroys the nodes of scene trees. Ownership travels as a
 * unique_ptr between a parent's children_ and a scene's roots_: DetachFromContainer takes a node
 * out, and AdoptChild or a push to the roots puts it in. RefreshHierarchy then carries activity
 * down the tree. Destruction makes two passes over a subtree, marking and then finishing its
 * components, before the memory is freed. Callbacks may destroy the very object being worked on,
 * so these walks hold a Ref to it.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/core/HandleSnapshot.h"
#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace Platform {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {
    created_.fetch_add(1, std::memory_order_relaxed);
    NoteStructureChange();
}

SceneObject::~SceneObject() {
    NoteStructureChange();
    // Children first, then components; the component destructor leaves the engine's lists.
    children_.clear();
    // Components go in reverse order of attachment. Left to the implicit member destruction,
    // components_ would go before children_, as it is declared later.
    while (!components_.empty())
        components_.pop_back();
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    Engine* engine = Engine::Current();
    if (parent) {
        // The constructor is private, so make_unique cannot call it. A child takes its parent's
        // engine, whichever engine is current.
        auto owned =
            std::unique_ptr<SceneObject>(new SceneObject(*parent->engine_, std::move(name)));
        SceneObject& ref = *owned;
        parent->AdoptChild(std::move(owned), parent->children_.size());
        return ref;
    }
    return CreateIn(engine->Scenes().ActiveScene(), std::move(name));
}

SceneObject& SceneObject::CreateIn(Scene& scene, std::string name) {
    Engine* engine = Engine::Current();
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*engine, std::move(name)));
    SceneObject& ref = *owned;
    ref.scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
    // A new root has no components or children to tell, so the flag is set without
    // RefreshHierarchy.
    ref.activeInHierarchy_ = ref.activeSelf_;
    return ref;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshHierarchy();
}

void SceneObject::RefreshHierarchy() {
    if (destroying_)
        return;
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Children depend on this flag alone, so an unchanged value ends the walk. Setting an object
    // active under an inactive parent changes activeSelf_ but stops here.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    activity_.fetch_add(1, std::memory_order_relaxed);
    Ref<SceneObject> self(this);
    // Snapshots by handle: callbacks may add, remove or destroy anything.
    for (const Ref<Component>& c : HandleSnapshot<Component>(components_)) {
        if (Component* comp = c.Get())
            Component::Internal::Refresh(*comp);
    }
    if (!self)
        return;
    for (const Ref<SceneObject>& k : HandleSnapshot<SceneObject>(children_)) {
        SceneObject* child = k.Get();
        // A callback may have moved the child elsewhere; AdoptChild or SetParent has then
        // refreshed it in its new place.
        if (child && child->parent_ == this)
            child->RefreshHierarchy();
    }
}

// Lets the AddComponent template reach Component::Internal from a header where Component is only
// declared.
void SceneObject::SetCallMask(Component& component, uint8_t mask) {
    Component::Internal::SetCallMask(component, mask);
}

// The owner and engine are set and the component is listed before Refresh, whose callbacks may use
// them. On an inactive object Refresh is left to the RefreshHierarchy that later turns it active.
void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.engine_ = engine_;
    components_.push_back(std::move(component));
    NoteStructureChange();
    engine_->RegisterComponent(c);
    if (activeInHierarchy_)
        Component::Internal::Refresh(c);
}

std::unique_ptr<Component> SceneObject::DetachComponent(Component& component) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &component) {
            auto owned = std::move(*it);
            components_.erase(it);
            NoteStructureChange();
            return owned;
        }
    }
    return nullptr;
}

// A root is found through scene_, so scene_ must still name the scene that holds it.
std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() const {
    return parent_ ? parent_->children_ : scene_->roots_;
}

// The caller receives ownership, and dropping the result deletes this object. parent_ and scene_
// keep their old values until the caller places the object again.
std::unique_ptr<SceneObject> SceneObject::DetachFromContainer() {
    auto& list = Siblings();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            auto owned = std::move(*it);
            list.erase(it);
            NoteStructureChange();
            return owned;
        }
    }
    return nullptr;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, size_t index) {
    SceneObject& c = *child;
    // Parent and scene come first because RefreshHierarchy reads the parent's activity, and the
    // transform is marked dirty before callbacks can ask for a world pose.
    c.parent_ = this;
    c.SetSceneRecursive(scene_);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    NoteStructureChange();
    c.transform_.MarkDirty();
    c.RefreshHierarchy();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_)
        child->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // Walks up from the new parent; meeting this object on the way means the move would close a
    // loop.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("[engine] cannot parent " + Path() + " under " + parent->Path() +
                       ": it is the object itself or one of its descendants");
            return;
        }
    }
    // Read while the old parent is still in place, since world values depend on the chain of
    // parents.
    Vector3 worldPos = transform_.Position();
    Quaternion worldRot = transform_.Rotation();
    Vector3 worldScale = transform_.LossyScale();
    auto owned = DetachFromContainer();
    if (!owned)
        return;
    if (parent) {
        parent->AdoptChild(std::move(owned), parent->children_.size());
    } else {
        parent_ = nullptr;
        scene_->roots_.push_back(std::move(owned));
        transform_.MarkDirty();
        RefreshHierarchy();
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3(1);
        // Divides by the size of the parent's scale and puts its sign back, per axis: world 6
        // under parent -2 gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again. For a parent scale of 0
        // the small constants prevent a division by zero and make the sign 1 instead of 0.
        transform_.SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vector3(1e-9f)) *
                                 glm::sign(parentScale + Vector3(1e-30f)));
    }
}

int SceneObject::SiblingIndex() const {
    auto& list = Siblings();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return int(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = Siblings();
    int current = SiblingIndex();
    if (current < 0)
        return;
    // With four siblings, -1 becomes 0 and 9 becomes 3. The list cannot be empty here, as this
    // object was found in it.
    int target = std::clamp(index, 0, int(list.size()) - 1);
    if (target == current)
        return;
    auto owned = std::move(list[size_t(current)]);
    list.erase(list.begin() + current);
    // The target counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    list.insert(list.begin() + target, std::move(owned));
    NoteStructureChange();
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(int(Siblings().size()) - 1);
}
void SceneObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// An empty path gives this object. Each level takes the first child of that name and does not come
// back: if two children are called A and only the second has a B, "A/B" finds nothing.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& child : at->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// --- destruction ------------------------------------------------------------------------------

namespace {

// OnDisable for every live component of the subtree, parents first.
void DisableSubtree(SceneObject& o) {
    Ref<SceneObject> self(&o);
    for (size_t i = 0; i < o.ComponentCount() && self; ++i) {
        Component::Internal::MarkDestroying(o.ComponentAt(i));
    }
    for (size_t i = 0; i < o.ChildCount() && self; ++i)
        DisableSubtree(o.Child(i));
}

// A pass of its own, so a component here is finished after the pass over its descendants has
// disabled them.
void FinishSubtree(SceneObject& o) {
    Ref<SceneObject> self(&o);
    for (size_t i = 0; i < o.ComponentCount() && self; ++i) {
        Component::Internal::Finish(o.ComponentAt(i));
    }
    for (size_t i = 0; i < o.ChildCount() && self; ++i)
        FinishSubtree(o.Child(i));
}

}  // namespace

void DestroyImmediate(SceneObject& object) {
    if (object.destroying_)
        return;
    Ref<SceneObject> self(&object);
    // Stops a callback from destroying this object a second time, and makes RefreshHierarchy
    // ignore it from now on.
    object.destroying_ = true;
    DisableSubtree(object);
    if (!self)
        return;
    FinishSubtree(object);
    if (!self)
        return;
    // Removed from its list before deletion, so neither the parent nor the scene holds it while
    // its destructors run.
    auto owned = object.DetachFromContainer();
    // `owned` deletes the subtree here.
}

void DestroyImmediate(Component& component) {
    Ref<Component> self(&component);
    if (Component::Internal::IsDestroying(component))
        return;
    Component::Internal::MarkDestroying(component);
    if (!self)
        return;
    Component::Internal::Finish(component);
    if (!self)
        return;
    // Deletes the component at the end of this scope.
    auto owned = component.GetSceneObject().DetachComponent(component);
}

void Destroy(SceneObject& object) {
    if (object.IsBeingDestroyed())
        return;
    // Makes a further Destroy do nothing. DestroyImmediate looks at destroying_ alone, so a queued
    // object can still be destroyed at once.
    object.pendingDestroy_ = true;
    object.GetEngine().QueueDestroy(object);
}

void Destroy(Component& component) {
    if (Component::Internal::IsDestroying(component))
        return;
    component.GetSceneObject().GetEngine().QueueDestroy(component);
}

void DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent())
        root = root->Parent();
    Scene& persistent = root->GetEngine().Scenes().PersistentScene();
    if (root->GetScene() == &persistent)
        return;
    // Must come before the scene is changed, because Siblings finds a root's list through scene_.
    auto owned = root->DetachFromContainer();
    if (!owned)
        return;
    // A root stays a root here, so its pose and activity do not change and need no refresh; only
    // the scene pointers of the whole tree do.
    owned->SetSceneRecursive(&persistent);
    persistent.roots_.push_back(std::move(owned));
}

}  // namespace Platform

/*
 * Creates live objects from a checked document in two passes over one flat list: first every
 * object with its components, then every field value. The maps from specs to live objects and
 * components, filled in the first pass, let the second resolve references in either direction.
 * Roots stay inactive until the last field is loaded.
 */
#include "platform/scene/SceneBuilder.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ReferenceValue.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

std::vector<SceneObject*> SceneBuilder::Build(Scene& scene) {
    Begin(scene);
    // Creating and filling each cost one unit, so this takes at most two rounds: with 3 objects
    // the budget is 4, the first call creates 3 and fills 1, the second fills 2 and activates the
    // roots.
    while (!Continue(int(entries_.size()) + 1)) {
    }
    return roots_;
}

// Adds a parent before its children, so the parent's object exists when Create reaches a child.
// The parent is held as an index because the vector may reallocate as it grows.
void SceneBuilder::List(const NodeSpec& node, int parent) {
    const int self = int(entries_.size());
    entries_.push_back({&node, parent});
    for (const auto& child : node.children)
        List(*child, self);
}

void SceneBuilder::Begin(Scene& scene) {
    scene_ = &scene;
    entries_.clear();
    roots_.clear();
    created_ = filled_ = 0;
    for (const auto& node : doc_.Roots())
        List(*node, -1);
    objects_.reserve(entries_.size());
}

bool SceneBuilder::Continue(int objects) {
    size_t budget = size_t(std::max(objects, 1));
    for (; created_ < entries_.size() && budget > 0; --budget)
        Create(entries_[created_++]);
    // Filling waits until every object exists; otherwise a reference to an object later in the
    // file would resolve to null.
    for (; filled_ < entries_.size() && budget > 0 && created_ == entries_.size(); --budget)
        LoadFields(*entries_[filled_++].node);
    if (filled_ < entries_.size())
        return false;
    // The indices match because Begin lists the roots in document order and Create appends them in
    // that same order.
    for (size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->SetActive(doc_.Roots()[i]->active);
    return true;
}

void SceneBuilder::Create(Entry& e) {
    const NodeSpec& node = *e.node;
    if (e.parent < 0) {
        e.object = &SceneObject::CreateIn(*scene_, node.name);
        e.object->SetActive(false);
        roots_.push_back(e.object);
    } else {
        e.object = &SceneObject::Create(node.name, entries_[size_t(e.parent)].object);
        // Only the object's own flag is set here; the inactive root above already holds back the
        // whole subtree.
        if (!node.active)
            e.object->SetActive(false);
    }
    SceneObject& object = *e.object;
    objects_[&node] = &object;
    Transform& t = object.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalEulerAngles(node.euler);
    t.SetLocalScale(node.scale);
    for (const ComponentSpec& spec : node.components) {
        Component& c = spec.type->addTo(object);
        if (!spec.enabled)
            c.SetEnabled(false);
        components_[&spec] = &c;
    }
}

void SceneBuilder::LoadFields(const NodeSpec& node) {
    for (const ComponentSpec& spec : node.components) {
        Component* c = components_[&spec];
        void* owner = spec.type->fromComponent(*c);
        for (const FieldValue& f : spec.fields) {
            const FieldInfo* info = spec.type->FindField(f.name);
            if (!info || !owner)
                continue;  // the validator has reported these
            // Set for each field, since one component can mix values from a prefab file with
            // overrides from a scene file, and their paths start from different places.
            scope_ = f.scope;
            info->load(owner, f.value, *this);
        }
    }
}

SceneObject* SceneBuilder::ResolveObject(const Json& ref) {
    auto r = ReferenceValue::Parse(ref);
    if (!r || r->isNull)
        return nullptr;
    const NodeSpec* node = ReferenceValue::Resolve(doc_, scope_, r->path);
    auto it = node ? objects_.find(node) : objects_.end();
    return it == objects_.end() ? nullptr : it->second;
}

Component* SceneBuilder::ResolveComponent(const Json& ref, std::type_index type) {
    auto r = ReferenceValue::Parse(ref);
    if (!r || r->isNull)
        return nullptr;
    const NodeSpec* node = ReferenceValue::Resolve(doc_, scope_, r->path);
    if (!node)
        return nullptr;
    const TypeInfo* named = r->component.empty() ? TypeRegistry::Instance().Find(type)
                                                 : TypeRegistry::Instance().Find(r->component);
    if (!named)
        return nullptr;
    for (const ComponentSpec& spec : node->components) {
        // The component must fit both the type named in the reference and the type the field asks
        // for. The first match in file order wins; with no component named, both tests use the
        // field's type.
        if (TypeRegistry::IsA(*spec.type, named->cppType) && TypeRegistry::IsA(*spec.type, type)) {
            return components_[&spec];
        }
    }
    return nullptr;
}

std::shared_ptr<Asset> SceneBuilder::LoadAsset(std::string_view kind, std::string_view path) {
    return Assets::Instance().Load(kind, path);
}

}  // namespace Platform

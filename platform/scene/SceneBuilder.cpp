#include "platform/scene/SceneBuilder.h"

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ReferenceValue.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

std::vector<SceneObject*> SceneBuilder::Build(Scene& scene) {
    std::vector<SceneObject*> roots;
    for (const auto& node : doc_.Roots()) {
        SceneObject& root = SceneObject::CreateIn(scene, node->name);
        root.SetActive(false);
        Create(*node, root);
        roots.push_back(&root);
    }
    for (const auto& node : doc_.Roots())
        LoadFields(*node);
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i]->SetActive(doc_.Roots()[i]->active);
    return roots;
}

void SceneBuilder::Create(const NodeSpec& node, SceneObject& object) {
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
    for (const auto& child : node.children) {
        SceneObject& o = SceneObject::Create(child->name, &object);
        if (!child->active)
            o.SetActive(false);
        Create(*child, o);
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
            scope_ = f.scope;
            info->load(owner, f.value, *this);
        }
    }
    for (const auto& child : node.children)
        LoadFields(*child);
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

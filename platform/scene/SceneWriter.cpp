/*
 * Turns live objects into scene-file JSON by walking the hierarchy from parent to child. Writer
 * does the walk and is also the SaveContext given to the fields' save functions, so a field
 * holding a reference calls back into ObjectRef or ComponentRef. The scene given to Writer decides
 * which references are kept as paths and which become null.
 */
#include "platform/scene/SceneWriter.h"

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

namespace {

class Writer : public SaveContext {
public:
    explicit Writer(const Scene* scene) : scene_(scene) {}

    Json Object(const SceneObject& o) {
        Json out = Json::object();
        out["name"] = o.Name();
        out["active"] = o.ActiveSelf();
        const Transform& t = o.GetTransform();
        Vector3 euler = t.LocalEulerAngles();
        // SaveVector gets a pointer to x and a count of 3, so it relies on x, y and z lying next
        // to each other. The angles are held in a local to have such an address.
        out["transform"] = {{"position", Codec::SaveVector(&t.LocalPosition().x, 3)},
                            {"rotation", Codec::SaveVector(&euler.x, 3)},
                            {"scale", Codec::SaveVector(&t.LocalScale().x, 3)}};
        Json components = Json::array();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            const TypeInfo* type = TypeRegistry::Instance().TypeOf(c);
            // The save functions cast this untyped pointer straight back to the registered class,
            // so it has to come from that type's own fromComponent and not from the Component's
            // address.
            void* owner = type ? type->fromComponent(c) : nullptr;
            if (!owner)
                continue;
            Json fields = Json::object();
            for (const FieldInfo& f : type->fields)
                fields[f.name] = f.save(owner, *this);
            components.push_back(
                {{"type", type->name}, {"enabled", c.Enabled()}, {"fields", std::move(fields)}});
        }
        out["components"] = std::move(components);
        Json children = Json::array();
        for (size_t i = 0; i < o.ChildCount(); ++i)
            children.push_back(Object(o.Child(i)));
        out["children"] = std::move(children);
        return out;
    }

    // With no scene set, the test for another scene is skipped and any object that is not null is
    // written as its path.
    Json ObjectRef(const SceneObject* object) override {
        if (!object || (scene_ && object->GetScene() != scene_))
            return nullptr;
        return object->Path();
    }

    Json ComponentRef(const Component* component) override {
        if (!component)
            return nullptr;
        // Going through ObjectRef applies the same null and other-scene rules to the component's
        // object.
        Json path = ObjectRef(&component->GetSceneObject());
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(*component);
        if (path.is_null() || !type)
            return nullptr;
        return {{"path", path}, {"component", type->name}};
    }

private:
    const Scene* scene_;
};

}  // namespace

Json SceneWriter::WriteScene(const Scene& scene) {
    Writer w(&scene);
    Json objects = Json::array();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        objects.push_back(w.Object(scene.Root(i)));
    return {{"objects", std::move(objects)}};
}

// The object's own scene is used, so references that leave the subtree but stay in that scene are
// kept.
Json SceneWriter::WriteObject(const SceneObject& object) {
    Writer w(object.GetScene());
    return w.Object(object);
}

}  // namespace Platform

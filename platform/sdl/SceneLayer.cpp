#include "platform/sdl/SceneLayer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Spinner.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace Platform {

namespace {

constexpr const char* kDiffuseColor = "_DiffuseColor";

Color DiffuseOf(const Material& m) {
    return m.HasColor(kDiffuseColor) ? m.GetColor(kDiffuseColor) : m.GetMainColor();
}

bool IsUnlit(const Material& m) {
    return m.Shader().rfind("Unlit", 0) == 0;
}

Matrix4 DrawMatrixOf(const Engine& engine, const Transform& t) {
    if (const PhysicsWorld* world = PhysicsWorld::Find(const_cast<Engine&>(engine)))
        return world->DrawMatrix(t);
    return t.LocalToWorldMatrix();
}

}  // namespace

SceneLayer::~SceneLayer() = default;

void SceneLayer::Release(GL::GlRenderer& renderer) {
    for (auto& [mesh, entry] : meshes_)
        renderer.DestroyMesh(entry.handle);
    for (auto& [texture, entry] : textures_) {
        if (entry.handle)
            renderer.DestroyTexture(entry.handle);
    }
    meshes_.clear();
    textures_.clear();
}

GL::MeshHandle SceneLayer::MeshFor(const std::shared_ptr<Mesh>& mesh, GL::GlRenderer& renderer) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.mesh.expired())
        return it->second.handle;
    if (it != meshes_.end())
        renderer.DestroyMesh(it->second.handle);  // an old mesh at the same address
    GL::MeshData data;
    data.vertices.reserve(mesh->Vertices().size());
    auto byte = [](float c) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Vertex& v : mesh->Vertices()) {
        data.vertices.push_back(
            {v.position,
             v.normal,
             v.uv,
             {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)}});
    }
    data.indices = mesh->Indices();
    MeshEntry entry{mesh, data.indices.empty() ? 0 : renderer.CreateMesh(data)};
    meshes_[mesh.get()] = entry;
    return entry.handle;
}

GL::TextureHandle SceneLayer::TextureFor(const std::shared_ptr<Texture>& texture,
                                         GL::GlRenderer& renderer) {
    if (!texture)
        return 0;
    TextureEntry& entry = textures_[texture.get()];
    if (entry.handle && !entry.texture.expired() && entry.version == texture->Version())
        return entry.handle;
    if (entry.handle)
        renderer.DestroyTexture(entry.handle);
    entry = {texture, 0, texture->Version()};
    const std::vector<uint8_t>& pixels = texture->Pixels();
    if (texture->Width() <= 0 || texture->Height() <= 0 ||
        pixels.size() < size_t(texture->Width()) * size_t(texture->Height()) * 4) {
        return 0;  // not decodable here: drawn in its colour alone
    }
    GL::ImageData image{texture->Width(), texture->Height(), pixels};
    entry.handle = renderer.CreateTexture(image);
    return entry.handle;
}

// Drops the GPU copies of meshes and textures nobody holds any more.
void SceneLayer::Collect(GL::GlRenderer& renderer) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            renderer.DestroyMesh(it->second.handle);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            if (it->second.handle)
                renderer.DestroyTexture(it->second.handle);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneLayer::Walk(SceneObject& object, GL::RenderFrame& frame, RenderContext& context,
                      const Matrix4* turned) {
    if (!object.ActiveInHierarchy())
        return;
    // A spinner turns the object and everything under it as drawn: `turned` maps the world
    // matrices below a spinning object to where they are drawn.
    const std::vector<MeshRenderer*> renderers = object.GetComponents<MeshRenderer>();
    auto* spinner = object.GetComponent<Spinner>();
    const bool spins = spinner && spinner->IsActiveAndEnabled();
    Matrix4 model(1.0f), below(1.0f);
    if (!renderers.empty() || spins) {
        const Matrix4 world = DrawMatrixOf(engine_, object.GetTransform());
        model = turned ? *turned * world : world;
        if (spins) {
            model = spinner->Drawn(model, object.GetTransform().LocalScale(),
                                   engine_.GetTimeState().gameTime);
            if (object.ChildCount() > 0) {
                below = model * glm::inverse(world);
                turned = &below;
            }
        }
    }
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || !r->mesh)
            continue;
        const GL::MeshHandle mesh = MeshFor(r->mesh, context.renderer);
        if (!mesh)
            continue;
        GL::DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.castShadow = r->castShadows;
        if (const auto& material = r->DrawMaterial()) {
            item.surface.diffuse = DiffuseOf(*material);
            item.surface.mainTexture = TextureFor(material->MainTexture(), context.renderer);
            item.surface.unlit = IsUnlit(*material);
        }
        frame.items.push_back(item);
    }
    for (ParticleSystem* p : object.GetComponents<ParticleSystem>()) {
        if (!p->IsActiveAndEnabled())
            continue;
        for (const Particle& particle : p->Particles()) {
            GL::ParticleQuad q;
            q.position = particle.position;
            q.size = particle.size;
            q.color = particle.color;
            if (particle.lifetime > 0)
                q.color.a *= std::clamp(1.0f - particle.age / particle.lifetime, 0.0f, 1.0f);
            frame.particles.push_back(q);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Walk(object.Child(i), frame, context, turned);
}

void SceneLayer::AddLights(GL::RenderFrame& frame) {
    bool sun = false;
    for (Light* light : Light::AllLive()) {
        const Transform& t = light->GetTransform();
        if (light->type == LightType::Directional) {
            if (sun)
                continue;
            sun = true;
            frame.environment.sunDirection = t.Forward();
            frame.environment.sunColor = light->color;
            frame.environment.sunIntensity = light->intensity;
            frame.environment.shadows = light->shadows || frame.environment.shadows;
            continue;
        }
        GL::SpotLight s;
        const Matrix4 m = DrawMatrixOf(engine_, t);
        s.position = Vector3(m[3]);
        s.direction = glm::normalize(Vector3(m[2]));
        s.color = light->color;
        s.intensity = light->intensity;
        s.range = light->range;
        // A point light lights all round: the widest cone the shader takes.
        s.spotAngle = light->type == LightType::Spot ? light->spotAngle : 179.0f;
        frame.spotLights.push_back(s);
    }
    CarController* car = VehicleRegistry::Of(engine_).ActivePlayerVehicle();
    if (car && car->LowBeamOn()) {
        SceneObject* beam = car->lowBeam.Get();
        if (!beam || !beam->GetComponentInChildren<Light>()) {
            const Matrix4 m = DrawMatrixOf(engine_, car->GetTransform());
            const Vector3 right = glm::normalize(Vector3(m[0]));
            const Vector3 up = glm::normalize(Vector3(m[1]));
            const Vector3 forward = glm::normalize(Vector3(m[2]));
            for (float side : {-0.7f, 0.7f}) {
                GL::SpotLight s;
                s.position = Vector3(m[3]) + right * side + up * 0.7f + forward * 2.1f;
                s.direction = glm::normalize(forward - up * 0.12f);
                s.range = 35.0f;
                s.spotAngle = 45.0f;
                frame.spotLights.push_back(s);
            }
        }
    }
}

void SceneLayer::Contribute(GL::RenderFrame& frame, RenderContext& context) {
    if (renderer_ != &context.renderer) {
        meshes_.clear();
        textures_.clear();
        renderer_ = &context.renderer;
    }
    if (++framesSinceCollect_ >= 120) {
        framesSinceCollect_ = 0;
        Collect(context.renderer);
    }
    Camera* camera = Camera::Main();
    if (camera) {
        const Matrix4 m = DrawMatrixOf(engine_, camera->GetTransform());
        frame.camera.position = Vector3(m[3]);
        frame.camera.rotation = camera->GetTransform().Rotation();
        frame.camera.fieldOfView = camera->fieldOfView;
        frame.camera.nearClip = camera->nearClip;
        frame.camera.farClip = camera->farClip;
        frame.clearColor = camera->clearColor;
    }
    AddLights(frame);
    if (CarController* car = VehicleRegistry::Of(engine_).ActivePlayerVehicle()) {
        frame.hasShadowFocus = true;
        frame.shadowFocus = Vector3(DrawMatrixOf(engine_, car->GetTransform())[3]);
    }
    if (!camera)
        return;
    SceneManager& scenes = engine_.Scenes();
    for (size_t s = 0; s < scenes.LoadedCount(); ++s) {
        Scene& scene = scenes.LoadedAt(s);
        for (size_t r = 0; r < scene.RootCount(); ++r)
            Walk(scene.Root(r), frame, context);
    }
    Scene& persistent = scenes.PersistentScene();
    for (size_t r = 0; r < persistent.RootCount(); ++r)
        Walk(persistent.Root(r), frame, context);
}

}  // namespace Platform

// SceneLayer: the 3D scene of every loaded scene, drawn from the main camera (Camera::Main):
//  - every enabled MeshRenderer on an active object: its mesh (uploaded once and kept while the
//    mesh lives), its material's diffuse colour ("_DiffuseColor" when the material has one, else
//    "_Color") and main texture, unlit for the "Unlit" shaders, shadow casting as set;
//  - poses as drawn by the physics world: bodies between their last two steps, so slow motion
//    and frame rates off the step rate stay smooth;
//  - the first live directional light as the sun, live spot and point lights (a car's low-beam
//    headlights among them) as cone lights; a player car whose low beam is on but carries no
//    light of its own gets two headlight cones;
//  - a Spinner's turn applied to its object and everything under it;
//  - the particles of every ParticleSystem as camera-facing quads fading with age;
//  - the shadow map centred on the active player vehicle, else in front of the camera.
// With no camera the sky alone is drawn. Main thread only; GPU resources go with the layer.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/sdl/RenderContributor.h"

namespace Platform {

class Engine;
class Mesh;
class Texture;
class SceneObject;

class SceneLayer : public RenderContributor {
public:
    explicit SceneLayer(Engine& engine) : engine_(engine) {}
    ~SceneLayer() override;
    void Contribute(GL::RenderFrame& frame, RenderContext& context) override;
    // Gives back every mesh and texture uploaded to `renderer` (its context still current).
    void Release(GL::GlRenderer& renderer);

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> mesh;
        GL::MeshHandle handle = 0;
    };
    struct TextureEntry {
        std::weak_ptr<const Texture> texture;
        GL::TextureHandle handle = 0;
        uint64_t version = 0;
    };
    void Walk(SceneObject& object, GL::RenderFrame& frame, RenderContext& context,
              const Matrix4* turned = nullptr);
    GL::MeshHandle MeshFor(const std::shared_ptr<Mesh>& mesh, GL::GlRenderer& renderer);
    GL::TextureHandle TextureFor(const std::shared_ptr<Texture>& texture, GL::GlRenderer& renderer);
    void Collect(GL::GlRenderer& renderer);
    void AddLights(GL::RenderFrame& frame);

    Engine& engine_;
    GL::GlRenderer* renderer_ = nullptr;  // the renderer the handles belong to
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    int framesSinceCollect_ = 0;
};

}  // namespace Platform

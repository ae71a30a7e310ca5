// SceneLayer: the 3D scene of every loaded scene, drawn from the main camera (Camera::Main):
//  - every enabled MeshRenderer on an active object: its mesh (uploaded once and kept while the
//    mesh lives, with its coarser versions for the distance), its material's diffuse colour
//    ("_DiffuseColor" when the material has one, else
//    "_Color") and main texture, unlit for the "Unlit" shaders, shadow casting as set;
//    ("_Glossiness", "_Emission", "_Waves" for water and "_Ground" for what lies under the rest
//    shape the surface);
//  - poses as drawn by the physics world: bodies between their last two steps, so slow motion
//    and frame rates off the step rate stay smooth;
//  - the first live directional light as the sun, live spot and point lights (a car's low-beam
//    headlights among them) as cone lights; a player car whose low beam is on but carries no
//    light of its own gets two headlight cones;
//  - a Spinner's turn applied to its object and everything under it;
//  - the particles of every ParticleSystem as camera-facing quads fading with age;
//  - the shadow map centred on the active player vehicle, else in front of the camera.
// With no camera the sky alone is drawn. The trees are walked only when their shape changed
// since the last frame (SceneObject::StructureChanges) or another scene came or went; every
// frame reads from what was found whether it is live, where it is and what it shows.
// Main thread only; GPU resources go with the layer.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/RenderFrame.h"

#include "platform/sdl/RenderContributor.h"

namespace Platform {

class Engine;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Spinner;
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
    // What a material gives a surface, read again when the material changes.
    struct SurfaceEntry {
        std::weak_ptr<const Material> material;
        uint64_t version = 0;
        GL::SurfaceDesc surface;  // all but the texture's handle
        std::shared_ptr<Texture> texture;
    };
    // What the scenes' trees hold that is drawn, found by walking them once and kept while
    // their shape stays the same (SceneObject::StructureChanges): whether each part is active,
    // enabled, where it is and what it shows is read again every frame.
    struct SpinNode {
        SceneObject* object = nullptr;
        Spinner* spinner = nullptr;
        int above = -1;     // the spinner on an object above it, or -1
        bool body = false;  // a rigid body on the object or above
    };
    struct DrawNode {
        MeshRenderer* renderer = nullptr;
        int above = -1;  // the nearest spinner on an object above it, or -1
        int own = -1;    // the spinner on its own object, or -1
        bool body = false;
    };
    struct SpinPose {
        Matrix4 model;       // the spinning object as drawn
        Matrix4 below;       // maps world matrices under it to where they are drawn
        bool turns = false;  // `below` applies: this spinner or one above is turning
    };
    const SurfaceEntry& SurfaceOf(const std::shared_ptr<Material>& material);
    void Gather();
    void Gather(SceneObject& object, int above, bool body);
    void Draw(GL::RenderFrame& frame, RenderContext& context);
    GL::MeshHandle MeshFor(const std::shared_ptr<const Mesh>& mesh, GL::GlRenderer& renderer);
    GL::TextureHandle TextureFor(const std::shared_ptr<Texture>& texture, GL::GlRenderer& renderer);
    void Collect(GL::GlRenderer& renderer);
    void AddLights(GL::RenderFrame& frame);

    Engine& engine_;
    GL::GlRenderer* renderer_ = nullptr;  // the renderer the handles belong to
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const Material*, SurfaceEntry> surfaces_;
    std::vector<SpinNode> spins_;
    std::vector<DrawNode> draws_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Scene*> scenes_;          // the scenes gathered from, in order
    uint64_t gatheredAt_ = ~uint64_t(0);  // StructureChanges() when gathered
    std::vector<SpinPose> spinPoses_;     // this frame's, one for each of spins_
    PhysicsWorld* physics_ = nullptr;     // this frame's
    int framesSinceCollect_ = 0;
};

}  // namespace Platform

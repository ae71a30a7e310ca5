/*
 * Fills a render frame with the camera, lights, meshes and particles of the loaded scenes and the
 * persistent scene. Contribute sets the camera and lights, rebuilds flat lists of renderers,
 * spinners and particle systems when the scenes or their structure changed, and then Draw turns
 * those lists into draw items. Meshes, textures and material readings are cached by address, each
 * beside a weak pointer that shows when the address has passed to a new object. The GPU handles
 * belong to one renderer at a time.
 */
#include "platform/sdl/SceneLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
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
// 0..1: the sun's highlight and the sky's rim on the surface.
constexpr const char* kGlossiness = "_Glossiness";
// 0..1: how much of its colour the surface shines with by itself.
constexpr const char* kEmission = "_Emission";
// Above 0: water, with drifting waves that break the sun's highlight into glints.
constexpr const char* kWaves = "_Waves";
// Above 0: ground, drawn after what stands on it.
constexpr const char* kGround = "_Ground";

Color DiffuseOf(const Material& m) {
    return m.HasColor(kDiffuseColor) ? m.GetColor(kDiffuseColor) : m.GetMainColor();
}

bool IsUnlit(const Material& m) {
    // Searching backwards from position 0 tests only the start of the name: "Unlit/Color" matches,
    // "Custom/Unlit" does not.
    return m.Shader().rfind("Unlit", 0) == 0;
}

// Gives the pose between physics steps when the engine has a physics world, else the transform's
// own matrix. The cast is there because Find takes a non-const engine.
Matrix4 DrawMatrixOf(const Engine& engine, const Transform& t) {
    if (const PhysicsWorld* world = PhysicsWorld::Find(const_cast<Engine&>(engine)))
        return world->DrawMatrix(t);
    return t.LocalToWorldMatrix();
}

}  // namespace

SceneLayer::~SceneLayer() = default;

// The maps are emptied after their handles are destroyed, so a later frame uploads again instead
// of using a dead handle.
void SceneLayer::Release(GL::GlRenderer& renderer) {
    for (auto& [mesh, entry] : meshes_)
        renderer.DestroyMesh(entry.handle);
    for (auto& [texture, entry] : textures_) {
        if (entry.handle)
            renderer.DestroyTexture(entry.handle);
    }
    meshes_.clear();
    textures_.clear();
    surfaces_.clear();
}

// Returns the cached handle while the mesh lives, without looking at its content again, so
// vertices changed in place after the first upload do not reach the GPU through here.
GL::MeshHandle SceneLayer::MeshFor(const std::shared_ptr<const Mesh>& mesh,
                                   GL::GlRenderer& renderer) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.mesh.expired())
        return it->second.handle;
    if (it != meshes_.end())
        renderer.DestroyMesh(it->second.handle);  // an old mesh at the same address
    GL::MeshData data;
    data.vertices.reserve(mesh->Vertices().size());
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps
    // colours outside 0..1 from overflowing the byte.
    auto byte = [](float c) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Vertex& v : mesh->Vertices()) {
        data.vertices.push_back(
            {v.position,
             v.normal,
             v.uv,
             {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)}});
    }
    data.indices = mesh->Indices();
    // A mesh without indices is remembered with handle 0, so it is not converted again each frame,
    // and Draw skips it.
    MeshEntry entry{mesh, data.indices.empty() ? 0 : renderer.CreateMesh(data)};
    meshes_[mesh.get()] = entry;
    // Its coarser versions go up with it; each is an entry of its own, kept while the mesh
    // that holds it lives.
    if (entry.handle && mesh->LowDetail()) {
        // The call repeats for the lower mesh's own lower version, so a whole chain is uploaded on
        // first use.
        const GL::MeshHandle lower = MeshFor(mesh->LowDetail(), renderer);
        if (lower)
            renderer.SetLowDetail(entry.handle, lower, mesh->LowDetailBelowPixels());
    }
    return entry.handle;
}

// Returns 0 when there is no texture or its pixels are too few. A raised version replaces the old
// upload, which is how changed pixels reach the GPU.
GL::TextureHandle SceneLayer::TextureFor(const std::shared_ptr<Texture>& texture,
                                         GL::GlRenderer& renderer) {
    if (!texture)
        return 0;
    TextureEntry& entry = textures_[texture.get()];
    if (entry.handle && !entry.texture.expired() && entry.version == texture->Version())
        return entry.handle;
    if (entry.handle)
        renderer.DestroyTexture(entry.handle);
    // The handle goes back to 0 before the pixel check, so the early return below cannot leave the
    // destroyed handle in the entry.
    entry = {texture, 0, texture->Version()};
    const std::vector<uint8_t>& pixels = texture->Pixels();
    // Four bytes a pixel are needed: a 256 x 256 texture must hold at least 262144. The size_t
    // casts keep the product from overflowing int.
    if (texture->Width() <= 0 || texture->Height() <= 0 ||
        pixels.size() < size_t(texture->Width()) * size_t(texture->Height()) * 4) {
        return 0;  // not decodable here: drawn in its colour alone
    }
    GL::ImageData image{texture->Width(), texture->Height(), pixels};
    entry.handle = renderer.CreateTexture(image);
    return entry.handle;
}

// Drops the GPU copies of meshes and textures nobody holds any more, and what it read from
// materials that are gone.
void SceneLayer::Collect(GL::GlRenderer& renderer) {
    // Surfaces go first because each holds its texture by shared pointer: a texture kept alive
    // only by a dead material then expires in time for the texture loop below.
    std::erase_if(surfaces_, [](const auto& entry) { return entry.second.material.expired(); });
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            renderer.DestroyMesh(it->second.handle);
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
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

const SceneLayer::SurfaceEntry& SceneLayer::SurfaceOf(const std::shared_ptr<Material>& material) {
    SurfaceEntry& entry = surfaces_[material.get()];
    // The locked pointer is null for a new entry or a dead material, so a material at a reused
    // address is read afresh even if its version number happens to match.
    if (entry.material.lock() != material || entry.version != material->Version()) {
        entry.material = material;
        entry.version = material->Version();
        entry.texture = material->MainTexture();
        GL::SurfaceDesc& s = entry.surface;
        s.diffuse = DiffuseOf(*material);
        s.unlit = IsUnlit(*material);
        s.tileMetres = material->GetFloat(Material::kTileMetres);
        s.gloss = material->GetFloat(kGlossiness);
        s.glow = material->GetFloat(kEmission);
        s.waves = material->GetFloat(kWaves) > 0.0f;
        s.ground = material->GetFloat(kGround) > 0.0f;
    }
    return entry;
}

// The lists hold raw pointers into the trees, so they must be rebuilt before Draw uses them
// whenever the structure count has moved.
void SceneLayer::Gather() {
    spins_.clear();
    draws_.clear();
    particles_.clear();
    for (Scene* scene : scenes_) {
        for (size_t r = 0; r < scene->RootCount(); ++r)
            Gather(scene->Root(r), -1, false);
    }
    gatheredAt_ = SceneObject::StructureChanges();
}

// Inactive objects are gathered too: turning one on or off leaves the list as it is.
void SceneLayer::Gather(SceneObject& object, int above, bool body) {
    const size_t firstDraw = draws_.size();
    Spinner* spinner = nullptr;
    for (size_t c = 0; c < object.ComponentCount(); ++c) {
        Component& component = object.ComponentAt(c);
        if (auto* r = dynamic_cast<MeshRenderer*>(&component))
            draws_.push_back({r, above, -1, false});
        else if (auto* sp = dynamic_cast<Spinner*>(&component))
            spinner = spinner ? spinner : sp;
        else if (auto* p = dynamic_cast<ParticleSystem*>(&component))
            particles_.push_back(p);
        else if (dynamic_cast<RigidBody*>(&component))
            body = true;
    }
    int own = -1;
    if (spinner) {
        // Added before the children are walked, so a spinner's index is lower than those of the
        // spinners under it. Draw relies on this to work out the poses in one pass.
        own = int(spins_.size());
        spins_.push_back({&object, spinner, above, body});
    }
    // Components come in any order: a renderer may be met before the spinner or body beside it.
    // Both are therefore filled in once all the object's components have been seen.
    for (size_t d = firstDraw; d < draws_.size(); ++d) {
        draws_[d].own = own;
        draws_[d].body = body;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Gather(object.Child(i), own >= 0 ? own : above, body);
}

void SceneLayer::Draw(GL::RenderFrame& frame, RenderContext& context) {
    // Only a body on the object or above it can move it between physics steps.
    auto worldOf = [this](const Transform& t, bool body) {
        return body && physics_ ? physics_->DrawMatrix(t) : t.LocalToWorldMatrix();
    };
    // A spinner turns its object and everything under it as drawn; spinners come before the
    // ones under them.
    const double gameTime = engine_.GetTimeState().gameTime;
    spinPoses_.resize(spins_.size());
    for (size_t k = 0; k < spins_.size(); ++k) {
        const SpinNode& node = spins_[k];
        const SpinPose* up = node.above >= 0 ? &spinPoses_[size_t(node.above)] : nullptr;
        SpinPose& pose = spinPoses_[k];
        // A disabled spinner hands on the pose of the one above it, so a turn higher up still
        // reaches the objects below.
        if (!node.spinner->IsActiveAndEnabled()) {
            pose = up ? *up : SpinPose{};
            pose.turns = up && up->turns;
            continue;
        }
        const Transform& t = node.object->GetTransform();
        const Matrix4 world = worldOf(t, node.body);
        const Matrix4 model = up && up->turns ? up->below * world : world;
        pose.model = node.spinner->Drawn(model, t.LocalScale(), gameTime);
        // Undoes the object's plain world matrix and applies the drawn one. For a child whose
        // world matrix is world * local, below * world * local comes to model * local, so it
        // follows the turn. The model already includes any turn from above, so one matrix is
        // enough for the whole chain.
        pose.below = pose.model * glm::inverse(world);
        pose.turns = true;
    }
    for (const DrawNode& node : draws_) {
        MeshRenderer* r = node.renderer;
        if (!r->IsActiveAndEnabled() || !r->mesh)
            continue;
        const GL::MeshHandle mesh = MeshFor(r->mesh, context.renderer);
        if (!mesh)
            continue;
        GL::DrawItem item;
        item.mesh = mesh;
        // A disabled spinner on the object itself is passed over, and the nearest one above then
        // decides the pose.
        if (node.own >= 0 && spins_[size_t(node.own)].spinner->IsActiveAndEnabled()) {
            item.model = spinPoses_[size_t(node.own)].model;
        } else {
            item.model = worldOf(r->GetTransform(), node.body);
            if (node.above >= 0 && spinPoses_[size_t(node.above)].turns)
                item.model = spinPoses_[size_t(node.above)].below * item.model;
        }
        item.castShadow = r->castShadows;
        if (const auto& material = r->DrawMaterial()) {
            const SurfaceEntry& surface = SurfaceOf(material);
            item.surface = surface.surface;
            // Looked up for each item, outside the cached surface, because a texture's version can
            // change while the material's does not.
            item.surface.mainTexture = TextureFor(surface.texture, context.renderer);
            // The running clock enters the frame only when water is drawn; without water it gives
            // a still view no reason to differ from the last frame.
            if (item.surface.waves)
                frame.waveTime = float(gameTime);
        }
        frame.items.push_back(item);
    }
    for (ParticleSystem* p : particles_) {
        if (!p->IsActiveAndEnabled())
            continue;
        for (const Particle& particle : p->Particles()) {
            GL::ParticleQuad q;
            q.position = particle.position;
            q.size = particle.size;
            q.color = particle.color;
            // Fades in a straight line: at age 1.5 of a lifetime of 2, a quarter of the alpha is
            // left. A lifetime of 0 keeps full alpha and avoids the division.
            if (particle.lifetime > 0)
                q.color.a *= std::clamp(1.0f - particle.age / particle.lifetime, 0.0f, 1.0f);
            frame.particles.push_back(q);
        }
    }
}

void SceneLayer::AddLights(GL::RenderFrame& frame) {
    bool sun = false;
    for (Light* light : Light::AllLive()) {
        const Transform& t = light->GetTransform();
        if (light->type == LightType::Directional) {
            // The first directional light met is the sun; later ones are skipped and do not become
            // cones.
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
        // Column 3 of the matrix is the position and column 2 the forward axis. The axis carries
        // the object's scale, so it is normalized.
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
        // A light under the car's beam object is a live light the loop above deals with; the two
        // cones here are only for a car without one.
        if (!beam || !beam->GetComponentInChildren<Light>()) {
            const Matrix4 m = DrawMatrixOf(engine_, car->GetTransform());
            const Vector3 right = glm::normalize(Vector3(m[0]));
            const Vector3 up = glm::normalize(Vector3(m[1]));
            const Vector3 forward = glm::normalize(Vector3(m[2]));
            for (float side : {-0.7f, 0.7f}) {
                GL::SpotLight s;
                // For an unrotated car at the origin the cones start at (-0.7, 0.7, 2.1) and (0.7,
                // 0.7, 2.1). The direction drops 0.12 for each unit forward, about 7 degrees below
                // level.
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
    // Handles mean nothing to another renderer, so they are forgotten here, not destroyed; Release
    // must run first to free them. The surfaces stay, as they hold no handles.
    if (renderer_ != &context.renderer) {
        meshes_.clear();
        textures_.clear();
        renderer_ = &context.renderer;
    }
    // Collecting on every 120th call spreads the cost of walking the caches. It runs before this
    // frame's items are made, so none of them can hold a handle it drops.
    if (++framesSinceCollect_ >= 120) {
        framesSinceCollect_ = 0;
        Collect(context.renderer);
    }
    physics_ = PhysicsWorld::Find(engine_);
    Camera* camera = Camera::Main();
    if (camera) {
        const Matrix4 m = DrawMatrixOf(engine_, camera->GetTransform());
        frame.camera.position = Vector3(m[3]);
        frame.camera.rotation = camera->GetTransform().Rotation();
        frame.camera.fieldOfView = camera->fieldOfView;
        frame.camera.nearClip = camera->nearClip;
        frame.camera.farClip = camera->farClip;
        frame.clearColor = camera->clearColor;
        // The clouds drift a fraction of a texel in a second: time in whole seconds keeps a
        // still view still (redrawn once a second for them at most, never every frame). With
        // no camera (the boot screen) nobody looks at them, and the clock stays at 0.
        frame.time = float(std::floor(engine_.GetTimeState().gameTime));
    }
    AddLights(frame);
    if (CarController* car = VehicleRegistry::Of(engine_).ActivePlayerVehicle()) {
        frame.hasShadowFocus = true;
        frame.shadowFocus = Vector3(DrawMatrixOf(engine_, car->GetTransform())[3]);
    }
    // Without a camera the lights and the shadow focus are already set, but no mesh or particle is
    // added.
    if (!camera)
        return;
    SceneManager& scenes = engine_.Scenes();
    // The extra one is the persistent scene, kept last: two loaded scenes make a list of three.
    // Equal sizes also keep the index in the loop below within the list.
    bool same = scenes_.size() == scenes.LoadedCount() + 1;
    for (size_t s = 0; same && s < scenes.LoadedCount(); ++s)
        same = scenes_[s] == &scenes.LoadedAt(s);
    if (!same) {
        scenes_.clear();
        for (size_t s = 0; s < scenes.LoadedCount(); ++s)
            scenes_.push_back(&scenes.LoadedAt(s));
        scenes_.push_back(&scenes.PersistentScene());
    }
    if (!same || gatheredAt_ != SceneObject::StructureChanges())
        Gather();
    Draw(frame, context);
}

}  // namespace Platform

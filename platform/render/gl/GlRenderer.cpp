/*
 * Draws a RenderFrame in one pass over the GL context. BuildBatches culls and sorts the items into
 * instanced batches, UploadInstances sends all their instance data in one buffer, and the shadow,
 * mesh, sky, particle and UI passes then draw in that fixed order. batches_ holds the view's
 * batches first and the shadow casters' from shadowBatchesFrom_ on, and each batch names its range
 * of the shared instance buffer. The passes rely on what BuildBatches left in the members, so it
 * has to run before them in each frame. Each pass sets the GL state it needs, and lit shader
 * variants are compiled when a batch first asks for them.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/gl/GlShaderSources.h"

namespace Platform::GL {

namespace {

constexpr float kShadowRange = 200.0f;  // how far up-sun the shadow camera stands

// dot(n, p) + d is the signed distance of a point p from the plane, positive on the inner side.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a GL clip volume (-w..w), normals pointing inwards.
void FrustumPlanes(const Matrix4& m, Plane out[6]) {
    // glm stores columns, so a row has to be gathered across all four.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each clip condition becomes a plane: -w <= x is r3 + r0, x <= w is r3 - r0, and likewise for
    // y and z.
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Without unit normals, d would not be a distance and could not be compared with a
        // sphere's radius.
        float len = glm::length(Vector3(p[i]));
        out[i] = {Vector3(p[i]) / len, p[i].w / len};
    }
}

// Rejects a sphere only when it lies wholly behind one plane. Near a corner of the volume a sphere
// outside may still pass, which costs a draw but loses nothing visible.
bool SphereVisible(const Plane planes[6], const Vector3& c, float r) {
    for (int i = 0; i < 6; ++i) {
        if (glm::dot(planes[i].n, c) + planes[i].d < -r)
            return false;
    }
    return true;
}

// The longest of the model matrix's axes, so a bounding radius scaled by it still covers an
// unevenly scaled mesh: a scale of (1, 3, 2) gives 3.
float MaxScale(const Matrix4& m) {
    return std::sqrt(
        std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                  glm::dot(Vector3(m[2]), Vector3(m[2]))}));
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

void SetUniform(GlShader& s, const char* name, const Color& c) {
    s.Set(name, Rgb(c));
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    Shutdown();
}

Matrix4 GlRenderer::ViewMatrix(const CameraView& camera) {
    const Vector3 forward = camera.rotation * Math::Forward;
    const Vector3 up = camera.rotation * Math::Up;
    return glm::lookAtLH(camera.position, camera.position + forward, up);
}

// The clamps keep the matrix finite: the near plane stays in front of the eye, the far plane
// beyond the near one, and the angle clear of 0 and 180 degrees. Depth runs -1..1 in clip space,
// which FrustumPlanes counts on. The aspect must not be zero.
Matrix4 GlRenderer::ProjectionMatrix(const CameraView& camera, float aspect) {
    const float nearClip = std::max(camera.nearClip, 0.01f);
    const float farClip = std::max(camera.farClip, nearClip + 0.01f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(fov * Math::Deg2Rad, aspect, nearClip, farClip);
}

// On a CPU driver each shadow lookup and each shaded pixel is costly, so the shadow map shrinks,
// one tap replaces the filter, items under one pixel in radius are dropped and gloss under 0.15 is
// shaded as matte. Other drivers keep the defaults.
RenderSettings RenderSettings::ForDriver(bool softwareRasteriser) {
    RenderSettings settings;
    if (softwareRasteriser) {
        settings.shadowTaps = 1;
        settings.shadowSize = 768;
        settings.shadowDepth16 = true;
        settings.flushBatches = 4;
        settings.cullPixels = 1.0f;
        settings.glossFloor = 0.15f;
    }
    return settings;
}

void GlRenderer::SetSettings(const RenderSettings& settings) {
    // The tap count is compiled into the lit shaders as SHADOW_TAPS, so they are released here and
    // built again by UseLit. Clearing failed gives a variant that did not compile another try.
    if (settings.shadowTaps != settings_.shadowTaps) {
        for (LitProgram& p : lit_) {
            p.shader.Release();
            p.failed = false;
        }
    }
    if (ready_ && (settings.shadowSize != settings_.shadowSize ||
                   settings.shadowDepth16 != settings_.shadowDepth16))
        DestroyShadowMap();  // made again at the next frame's shadow pass
    settings_ = settings;
    settings_.shadowSize = std::clamp(settings.shadowSize, 16, 4096);
}

// Draws into whatever framebuffer the caller has bound. Before the renderer is ready, or with an
// empty size, it draws nothing, and the statistics read zero because they are reset first.
void GlRenderer::Render(const RenderFrame& frame, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    stats_ = {};
    // UseLit compares this count with each program's own to know whether its uniforms are from
    // this frame.
    ++frames_;
    if (!ready_ || width <= 0 || height <= 0)
        return;
    // The shadow pass binds a framebuffer of its own and needs this to find its way back to the
    // caller's.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer_);

    const Matrix4 view = ViewMatrix(frame.camera);
    const Matrix4 viewProj = ProjectionMatrix(frame.camera, float(width) / float(height)) * view;
    const bool shadowsOn = frame.environment.shadows;
    const Matrix4 lightViewProj = shadowsOn ? ShadowViewProj(frame) : Matrix4(1.0f);
    BuildBatches(frame, viewProj, height, shadowsOn ? &lightViewProj : nullptr);
    UploadInstances();

    if (shadowsOn)
        DrawShadowMap(lightViewProj);

    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, and the shadow or sky pass may have changed it; with writes
    // off the old depths would survive the clear.
    glDepthMask(GL_TRUE);
    const Color& c = frame.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    // The sky fills every pixel the opaque meshes leave: only the depth needs clearing then.
    glClear(frame.drawSky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky after the opaque meshes fills only the pixels they left, then what is see-through
    // blends over both.
    DrawMeshes(frame, viewProj, lightViewProj, false);
    if (frame.drawSky)
        DrawSky(frame, viewProj);
    DrawMeshes(frame, viewProj, lightViewProj, true);
    DrawParticles(frame, viewProj, view);
    DrawUi(frame.ui, width, height);
    glBindVertexArray(0);

    // Time spent preparing and issuing the frame on the CPU; the GPU may still be drawing.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

// Fits a square box of shadowExtent a side around the focus, seen along the sun's direction.
// Without a given focus it takes a point ahead of the camera: 40 units ahead for an extent of 100.
// A sun direction of no length counts as straight down, as it does in SetAtmosphere.
Matrix4 GlRenderer::ShadowViewProj(const RenderFrame& frame) const {
    const Environment& env = frame.environment;
    Vector3 dir = glm::length(env.sunDirection) > 0.0001f ? glm::normalize(env.sunDirection)
                                                          : Vector3(0, -1, 0);
    const float extent = std::max(env.shadowExtent, 1.0f);
    const Vector3 forward = frame.camera.rotation * Math::Forward;
    const Vector3 focus =
        frame.hasShadowFocus ? frame.shadowFocus : frame.camera.position + forward * extent * 0.4f;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical sun uses
    // the z axis instead.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4 view = glm::lookAtLH(focus - dir * kShadowRange, focus, up);
    Matrix4 proj =
        glm::orthoLH_NO(-extent / 2, extent / 2, -extent / 2, extent / 2, 0.1f, kShadowRange * 2);
    // Snap to whole shadow texels so the edges do not shimmer while the focus moves.
    Vector4 origin = proj * view * Vector4(0, 0, 0, 1);
    // Clip space -1..1 covers the whole map, so one clip unit is half its texels. At 1024 texels
    // an origin at 0.1003 falls on texel 51.35; it is moved back by 0.35 / 512 to land on 51.
    const float half = float(settings_.shadowSize) / 2;
    Vector2 texel(origin.x * half, origin.y * half);
    Vector2 offset = (glm::round(texel) - texel) / half;
    // An orthographic projection leaves w at 1, so the offset can go straight into the translation
    // column.
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    return proj * view;
}

namespace {

// Shading key bits of a batch, under the mesh and texture.
constexpr int kShadingBits = 2;
// These three flags and the shading bits below them select the lit shader variant. DrawMeshes
// masks them out of the key, so anything that affects the shader must stay below kGroundBit.
constexpr int kSpotBit = 2;
constexpr int kShadowBit = 3;
constexpr int kFogBit = 4;
// Affects only the drawing order of opaque batches, not the shader.
constexpr int kGroundBit = 5;
// The texture has the 32 bits from 6 to 37 and the mesh the 25 bits from 38 to 62; bit 63 marks
// transparent items. A mesh handle of 2^25 or more would run into that mark.
constexpr int kTextureShift = 6;
constexpr int kMeshShift = 38;

}  // namespace

// Sorts the items into batches: the visible ones (opaque first, by mesh, texture, tiling and
// shading, each batch's instances near to far; then transparent ones far to near), followed by
// the shadow casters' batches keyed by mesh alone. Each item is drawn in the coarsest version of
// its mesh its size on screen allows, in both.
void GlRenderer::BuildBatches(const RenderFrame& frame, const Matrix4& viewProj, int height,
                              const Matrix4* lightViewProj) {
    Plane planes[6], lightPlanes[6];
    FrustumPlanes(viewProj, planes);
    if (lightViewProj)
        FrustumPlanes(*lightViewProj, lightPlanes);
    sorted_.clear();
    casters_.clear();
    instances_.clear();
    batches_.clear();
    const Vector3 eye = frame.camera.position;
    // Pixels on screen per metre of radius at one metre's distance.
    const float fov = std::clamp(frame.camera.fieldOfView, 1.0f, 179.0f) * Math::Deg2Rad;
    // At a height of 1080 and a 60 degree field of view this is about 935, so a radius of 1 at a
    // distance of 10 covers about 94 pixels.
    const float pixelsPerMetre = float(height) * 0.5f / std::tan(fov * 0.5f);

    // The cone lights that reach into the view, each as the sphere it lights.
    spots_.clear();
    spotReach_.clear();
    for (const SpotLight& light : frame.spotLights) {
        // When more lights reach the view than the shaders take, those earliest in the frame's
        // list win.
        if (spots_.size() == size_t(kMaxSpotLights))
            break;
        // SetLightUniforms normalises the direction, which needs a length.
        if (glm::length(light.direction) < 0.0001f || light.range <= 0)
            continue;
        if (!SphereVisible(planes, light.position, light.range))
            continue;
        spots_.push_back(light);
        spotReach_.push_back({light.position, light.range});
    }

    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const MeshSlot* mesh = FindMesh(item.mesh);
        if (!mesh)
            continue;
        // The bounding sphere is centred on the model's origin, so mesh->radius has to be measured
        // from there.
        const Vector3 centre(item.model[3]);
        const float scale = MaxScale(item.model);
        const float radius = mesh->radius * scale;
        const bool transparent = item.surface.diffuse.a < 0.999f;
        const bool visible = SphereVisible(planes, centre, radius);
        // Tested apart from visible, because an item outside the view can still throw its shadow
        // into it.
        const bool caster = lightViewProj && item.castShadow && !transparent &&
                            SphereVisible(lightPlanes, centre, radius);
        const float distance = glm::length(centre - eye);
        // The floor on the distance avoids dividing by zero when the camera stands at the item's
        // centre.
        const float pixels = radius * pixelsPerMetre / std::max(distance, 0.001f);
        // The size limit drops shadow casters too. With a cullPixels of 1 and the 935 above, a
        // radius of 0.05 at a distance of 100 covers 0.47 pixels and goes.
        if ((!visible && !caster) || pixels < settings_.cullPixels) {
            ++stats_.culled;
            continue;
        }
        MeshHandle handle = item.mesh;
        // Walks down the chain of coarser meshes while the item is smaller on screen than the
        // current version's limit. The cap of 8 steps ends the walk even if the chain loops.
        for (int steps = 0; mesh->lower && pixels < mesh->lowerBelow && steps < 8; ++steps) {
            const MeshHandle lower = mesh->lower;
            // Handles are slot numbers plus one. If the coarser mesh is gone, the last live
            // version is used.
            if (lower > meshes_.size() || !meshes_[lower - 1].live)
                break;
            handle = lower;
            mesh = &meshes_[lower - 1];
        }
        if (handle != item.mesh && visible)
            ++stats_.lowDetail;
        // With the mesh as the whole key, items that differ only in surface share one shadow
        // batch.
        if (caster)
            casters_.push_back({uint64_t(handle), 0, 0, i, handle});
        if (!visible)
            continue;
        // The order of the tests is the precedence: unlit wins over waves, and waves over gloss.
        // Gloss below the settings' floor falls back to matte.
        Shading shading = Shading::Matte;
        if (item.surface.unlit)
            shading = Shading::Unlit;
        else if (item.surface.waves)
            shading = Shading::Water;
        else if (item.surface.gloss > 0.0f && item.surface.gloss >= settings_.glossFloor)
            shading = Shading::Glossy;
        // What of the light and the haze can reach the item at all.
        bool spotLit = false, shadowed = false;
        // Each flag left off lets the batch use a cheaper shader variant. Unlit items take neither
        // cone lights nor shadows, so they skip the tests.
        if (shading != Shading::Unlit) {
            for (const SpotReach& reach : spotReach_) {
                const float reachBoth = reach.radius + radius;
                // Two spheres overlap when their centres are closer than the sum of their radii;
                // comparing squares saves the root.
                if (glm::dot(reach.centre - centre, reach.centre - centre) < reachBoth * reachBoth)
                    spotLit = true;
            }
            shadowed = lightViewProj && SphereVisible(lightPlanes, centre, radius);
        }
        // Fog counts as soon as the item's far side passes its start: at a distance of 45 with a
        // radius of 10, an item reaches 55 and is fogged from 50.
        const bool fogged = frame.environment.fog && distance + radius > frame.environment.fogStart;
        const uint64_t key = (uint64_t(transparent) << 63) | (uint64_t(handle) << kMeshShift) |
                             (uint64_t(item.surface.mainTexture) << kTextureShift) |
                             (uint64_t(item.surface.ground) << kGroundBit) |
                             (uint64_t(fogged) << kFogBit) | (uint64_t(shadowed) << kShadowBit) |
                             (uint64_t(spotLit) << kSpotBit) | uint64_t(shading);
        // Negated for transparent items, so that one ascending sort puts -30 before -5, the far
        // one first.
        const float depth = transparent ? -distance : distance;
        // Tiling is kept at zero or above, because UseLit uses -1 to mean not set yet.
        sorted_.push_back({key, std::max(item.surface.tileMetres, 0.0f), depth, i, handle});
    }
    // The transparent bit splits the list first. Transparent items then ignore the rest of the
    // key, because blending needs them in strict depth order even where that breaks up batches.
    std::sort(sorted_.begin(), sorted_.end(), [](const SortEntry& a, const SortEntry& b) {
        if ((a.key >> 63) != (b.key >> 63))
            return a.key < b.key;
        if (a.key >> 63)
            return a.depth < b.depth;  // transparent: far first
        if (a.key != b.key)
            return a.key < b.key;
        if (a.tileMetres != b.tileMetres)
            return a.tileMetres < b.tileMetres;
        return a.depth < b.depth;  // opaque: near first, so what is hidden fails the depth test
    });
    auto addInstance = [&](const DrawItem& item) {
        float gloss = std::clamp(item.surface.gloss, 0.0f, 1.0f);
        // Water without a gloss of its own gets a middling one.
        if (item.surface.waves && gloss <= 0.0f)
            gloss = 0.5f;
        instances_.push_back({item.model, item.surface.diffuse,
                              Vector4(gloss, std::clamp(item.surface.glow, 0.0f, 1.0f), 0, 0)});
    };
    for (const SortEntry& e : sorted_) {
        const DrawItem& item = frame.items[e.item];
        // Only neighbours in the sorted list merge, so a transparent mesh interrupted by another
        // one starts a new batch when it returns.
        if (batches_.empty() || batches_.back().key != e.key ||
            batches_.back().tileMetres != e.tileMetres) {
            Batch b;
            b.key = e.key;
            b.mesh = e.mesh;
            b.texture = item.surface.mainTexture;
            b.shading = Shading(e.key & ((1u << kShadingBits) - 1));
            b.spotLit = ((e.key >> kSpotBit) & 1) != 0;
            b.shadowed = ((e.key >> kShadowBit) & 1) != 0;
            b.fogged = ((e.key >> kFogBit) & 1) != 0;
            b.tileMetres = e.tileMetres;
            // The first instance of an opaque batch is its nearest, given the sort above.
            b.nearest = e.depth;
            b.first = uint32_t(instances_.size());
            batches_.push_back(b);
        }
        addInstance(item);
        ++batches_.back().count;
    }
    // Opaque batches in the order of their nearest instance: what stands close and hides the
    // most is drawn before what it hides.
    const auto opaqueEnd = std::find_if(batches_.begin(), batches_.end(),
                                        [](const Batch& b) { return (b.key >> 63) != 0; });
    // Only the batch records move. Their instances stay where they are, and first still finds
    // them.
    std::stable_sort(batches_.begin(), opaqueEnd,
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // The ground after what stands on it.
    std::stable_partition(batches_.begin(), opaqueEnd,
                          [](const Batch& b) { return ((b.key >> kGroundBit) & 1) == 0; });
    // Counted before the casters are appended, so it covers the view's instances alone.
    stats_.instances = int(instances_.size());

    // The shadow map's batches: by mesh alone, whatever the surface.
    shadowBatchesFrom_ = uint32_t(batches_.size());
    std::sort(casters_.begin(), casters_.end(),
              [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    for (const SortEntry& e : casters_) {
        // The size test keeps the first caster out of the last view batch, whose key might happen
        // to be equal.
        if (batches_.size() == shadowBatchesFrom_ || batches_.back().key != e.key) {
            Batch b;
            b.key = e.key;
            b.mesh = e.mesh;
            b.first = uint32_t(instances_.size());
            batches_.push_back(b);
        }
        // An item that is both seen and casting is stored twice, as the two groups are ordered
        // differently.
        addInstance(frame.items[e.item]);
        ++batches_.back().count;
    }
    stats_.shadowCasters = int(casters_.size());
}

// The buffer at least doubles when it must grow, so a slowly growing scene does not enlarge it
// every frame: from 1000 bytes a need of 1100 gives 2000, a need of 5000 gives 5000.
void GlRenderer::UploadInstances() {
    const size_t bytes = instances_.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_)
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

// Points the bound mesh VAO's instance attributes at instance `first` of the frame's buffer.
void GlRenderer::BindInstances(uint32_t first) {
    // Each attribute pointer records the buffer bound at the time of the call, so this has to come
    // first. The offset is moved because instanced draws in GL 3.3 and ES 3.0 have no base
    // instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = GLsizei(sizeof(InstanceData));
    const size_t base = size_t(first) * sizeof(InstanceData);
    // A matrix attribute takes one slot per column, here 3 to 6 at 16 bytes each. No member offset
    // is added, so the model matrix must stay first in InstanceData.
    for (int col = 0; col < 4; ++col) {
        glVertexAttribPointer(GLuint(3 + col), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + size_t(col) * 16));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, surface)));
}

// Draws the casters' depth as seen from the sun. It uses the batches from shadowBatchesFrom_ to
// the end, and counts their draw calls but not their triangles.
void GlRenderer::DrawShadowMap(const Matrix4& lightViewProj) {
    EnsureShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    stats_.shadowMapSize = shadowSize_;
    // Must be on before the clear, or the map would keep its old depths.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more so on steep slopes, so that lit surfaces do
    // not shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    depth_.Set("uLightViewProj", lightViewProj);
    for (size_t i = shadowBatchesFrom_; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        const MeshSlot* mesh = FindMesh(b.mesh);
        if (!mesh)
            continue;
        glBindVertexArray(mesh->vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
        ++stats_.drawCalls;
    }
    // Left on, the offset would shift the depth of the visible meshes as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the target that was bound when Render was called.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer_));
}

void GlRenderer::DrawSky(const RenderFrame& frame, const Matrix4& viewProj) {
    const Environment& env = frame.environment;
    // At the far plane: drawn only where the depth buffer is still clear.
    glEnable(GL_DEPTH_TEST);
    // The far plane's depth equals the cleared value of 1, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::inverse(viewProj));
    SetAtmosphere(sky_, frame);
    SetUniform(sky_, "uTop", env.skyTop);
    SetUniform(sky_, "uHorizon", env.skyHorizon);
    SetUniform(sky_, "uGround", env.skyGround);
    sky_.Set("uCloudCover", std::clamp(env.cloudCover, 0.0f, 1.0f));
    // Wind from the south-west; the pattern repeats every tile, so wrap to keep precision.
    const float drift = std::fmod(frame.time, 4000.0f);
    sky_.Set("uCloudDrift", Vector2(drift * 0.0025f, drift * 0.001f));
    sky_.Set("uClouds", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    // The three vertices read no attributes, but a core profile still needs a vertex array bound
    // to draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Put back for the particles, which do not set a depth function of their own.
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

// The sun, camera and fog values that the sky, lit and particle shaders share. The shader must
// already be in use, as uniforms go to the current program.
void GlRenderer::SetAtmosphere(GlShader& shader, const RenderFrame& frame) {
    const Environment& env = frame.environment;
    Vector3 dir = glm::length(env.sunDirection) > 0.0001f ? glm::normalize(env.sunDirection)
                                                          : Vector3(0, -1, 0);
    shader.Set("uSunDir", dir);
    shader.Set("uSunColor", Rgb(env.sunColor) * env.sunIntensity);
    shader.Set("uCameraPos", frame.camera.position);
    shader.Set("uFogOn", env.fog ? 1 : 0);
    SetUniform(shader, "uFogColor", env.fogColor);
    // Sends the start and the inverse of the fog's depth, sparing the shader a division: a fog
    // from 50 to 250 gives 50 and 0.005. The floor covers an end at or before the start.
    shader.Set("uFogRange",
               Vector2(env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f)));
}

// The ambient light and the first `spots` of the frame's cone lights (black past the last).
void GlRenderer::SetLightUniforms(GlShader& shader, int spots, const RenderFrame& frame) {
    const Environment& env = frame.environment;
    SetAtmosphere(shader, frame);
    SetUniform(shader, "uAmbient", env.ambient);
    SetUniform(shader, "uGroundAmbient", env.groundAmbient);
    // Wrapped every hour, because a large float time would lose the fine steps the waves move by.
    shader.Set("uTime", std::fmod(frame.waveTime, 3600.0f));
    if (spots == 0)
        return;
    Vector3 pos[kMaxSpotLights], dirs[kMaxSpotLights], colors[kMaxSpotLights],
        params[kMaxSpotLights];
    // Fills every slot the variant was compiled with. A two-light variant with one light in view
    // gets black in the second slot; otherwise it would keep an earlier frame's light.
    for (int i = 0; i < spots; ++i) {
        pos[i] = dirs[i] = colors[i] = Vector3(0);
        params[i] = {1, 1, 1};
        if (size_t(i) >= spots_.size())
            continue;
        const SpotLight& s = spots_[size_t(i)];
        const float half = std::clamp(s.spotAngle, 1.0f, 179.0f) * 0.5f * Math::Deg2Rad;
        pos[i] = s.position;
        dirs[i] = glm::normalize(s.direction);
        colors[i] = Rgb(s.color) * s.intensity;
        // The range and the cosines of the outer and inner cone: a 60 degree spot has a half angle
        // of 30, giving 0.866, and an inner one of 21, giving 0.934.
        params[i] = {s.range, std::cos(half), std::cos(half * 0.7f)};
    }
    glUniform3fv(shader.Location("uSpotPos"), spots, &pos[0].x);
    glUniform3fv(shader.Location("uSpotDir"), spots, &dirs[0].x);
    glUniform3fv(shader.Location("uSpotColor"), spots, &colors[0].x);
    glUniform3fv(shader.Location("uSpotParams"), spots, &params[0].x);
}

// Returns the shader variant for a batch, in use and with this frame's uniforms set, or null when
// it does not compile.
GlRenderer::LitProgram* GlRenderer::UseLit(const Batch& batch, const RenderFrame& frame,
                                           const Matrix4& viewProj, const Matrix4& shadowMatrix) {
    const bool unlit = batch.shading == Shading::Unlit;
    // Counts all the cone lights in view, not just those that reach this batch, since the uniforms
    // are shared by every batch of the variant.
    const int spots = unlit || !batch.spotLit ? 0 : int(spots_.size());
    // Rounding the count up to one of three sizes limits the variants to compile: 1 light uses the
    // two-light shader, 3 use the largest.
    const int spotVariant = spots == 0 ? 0 : spots <= 2 ? 1 : 2;
    const bool shadowed = batch.shadowed && !unlit;
    const int spotCount[kSpotVariants] = {0, 2, kMaxSpotLights};
    // Numbers the variants like digits: shading, light count, shadow, fog. With three light
    // variants, shading 2, light variant 1, shadowed and without fog gives ((2 * 3 + 1) * 2 + 1) *
    // 2 + 0 = 30.
    const int index = ((int(batch.shading) * kSpotVariants + spotVariant) * 2 + int(shadowed)) * 2 +
                      int(batch.fogged);
    LitProgram& p = lit_[index];
    // A failure is remembered, so a broken variant is not compiled again for each batch.
    if (p.failed)
        return nullptr;
    if (!p.shader.Valid()) {
        static const char* const kShadingNames[kShadings] = {"unlit", "matte", "glossy", "water"};
        std::string defines = "#define SPOTS " + std::to_string(spotCount[spotVariant]) +
                              "\n#define SHADOW_TAPS " + std::to_string(settings_.shadowTaps) +
                              "\n";
        if (unlit)
            defines += "#define UNLIT\n";
        // Water builds on the glossy code and adds the waves to it.
        if (batch.shading == Shading::Glossy || batch.shading == Shading::Water)
            defines += "#define GLOSS\n";
        if (batch.shading == Shading::Water)
            defines += "#define WAVES\n";
        if (shadowed)
            defines += "#define SHADOWED\n";
        if (batch.fogged)
            defines += "#define FOG\n";
        const std::string name = std::string("lit (") + kShadingNames[int(batch.shading)] + ", " +
                                 std::to_string(spotCount[spotVariant]) + " cone lights" +
                                 (shadowed ? ", shadowed" : "") + (batch.fogged ? ", fog" : "") +
                                 ")";
        if (!p.shader.Build(profile_, name, ShaderSources::kLitVertex, ShaderSources::kLitFragment,
                            defines)) {
            p.failed = true;
            return nullptr;
        }
        // Makes the new program take its uniforms below.
        p.frame = 0;
    }
    p.shader.Use();
    // A program keeps its uniforms while others are in use, so once per frame is enough.
    if (p.frame != frames_) {
        p.frame = frames_;
        // Matches no batch, so DrawMeshes is sure to set the tiling on the first one.
        p.tileMetres = -1;
        GlShader& s = p.shader;
        s.Set("uViewProj", viewProj);
        s.Set("uShadowMatrix", shadowMatrix);
        s.Set("uShadowTexel", 1.0f / float(settings_.shadowSize));
        // These units have to match the ones DrawMeshes binds: 0 for the surface, 1 for the shadow
        // map.
        s.Set("uTexture", 0);
        s.Set("uShadowMap", 1);
        SetLightUniforms(s, spotCount[spotVariant], frame);
    }
    return &p;
}

// Called twice per frame, for the opaque batches and then for the transparent ones. The search
// works because the batches are sorted opaque first, and it stops before the shadow casters'
// batches.
void GlRenderer::DrawMeshes(const RenderFrame& frame, const Matrix4& viewProj,
                            const Matrix4& lightViewProj, bool transparent) {
    const auto end0 = batches_.begin() + shadowBatchesFrom_;
    const auto firstTransparent =
        std::find_if(batches_.begin(), end0, [](const Batch& b) { return (b.key >> 63) != 0; });
    const auto begin = transparent ? firstTransparent : batches_.begin();
    const auto end = transparent ? end0 : firstTransparent;
    if (begin == end)
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha is blended with its own factors so that an opaque target stays opaque:
        // half-transparent over 1 gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are hidden by opaque ones but must not hide each other.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Clip space to the shadow map's texture coordinates and depth, 0..1.
    const Matrix4 bias = glm::scale(glm::translate(Matrix4(1.0f), Vector3(0.5f)), Vector3(0.5f));
    const Matrix4 shadowMatrix = bias * lightViewProj;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Leaves unit 0 active, so the texture binds in the loop do not replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    LitProgram* current = nullptr;
    int currentKind = -1;
    int sinceFlush = 0;
    for (auto b = begin; b != end; ++b) {
        const MeshSlot* mesh = FindMesh(b->mesh);
        if (!mesh)
            continue;
        const int kind = int(b->key & ((1u << kGroundBit) - 1));
        // Neighbouring batches with the same variant skip the shader switch. After a failed build
        // current stays null, and the batches of that kind are left out while the rest still draw.
        if (kind != currentKind) {
            currentKind = kind;
            current = UseLit(*b, frame, viewProj, shadowMatrix);
        }
        if (!current)
            continue;
        // The value is kept per program, as each has its own copy of the uniform.
        if (b->tileMetres != current->tileMetres) {
            current->tileMetres = b->tileMetres;
            current->shader.Set("uTileMetres", b->tileMetres);
        }
        glBindTexture(GL_TEXTURE_2D, FindTexture(b->texture));
        glBindVertexArray(mesh->vao);
        BindInstances(b->first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b->count));
        ++stats_.drawCalls;
        stats_.triangles += int64_t(mesh->indexCount / 3) * b->count;
        // Hands the driver its work every few opaque batches, so it can start drawing while the
        // rest is still being issued. A setting of 0 turns this off.
        if (!transparent && settings_.flushBatches > 0 && ++sinceFlush == settings_.flushBatches) {
            glFlush();
            sinceFlush = 0;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws each particle as one instance of six vertices, turned to the camera by the two axes below.
// Particles are blended in the order of the frame's list; nothing here sorts them.
void GlRenderer::DrawParticles(const RenderFrame& frame, const Matrix4& viewProj,
                               const Matrix4& view) {
    if (frame.particles.empty())
        return;
    particleData_.clear();
    // Eight floats per particle: position, size and colour.
    particleData_.reserve(frame.particles.size() * 8);
    for (const ParticleQuad& p : frame.particles) {
        particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                   p.color.r, p.color.g, p.color.b, p.color.a});
    }
    const size_t bytes = particleData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    if (bytes > particleCapacity_)
        particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleData_.data());

    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the meshes in front of them but write no depth, so they do not cut
    // holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particle_.Use();
    particle_.Set("uViewProj", viewProj);
    // The view matrix's rows are the camera's axes in world space.
    particle_.Set("uCameraRight", Vector3(view[0][0], view[1][0], view[2][0]));
    particle_.Set("uCameraUp", Vector3(view[0][1], view[1][1], view[2][1]));
    SetAtmosphere(particle_, frame);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(frame.particles.size()));
    ++stats_.drawCalls;
    stats_.triangles += int64_t(frame.particles.size()) * 2;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Comes last and ignores depth, so the UI covers the scene, and later batches in the list cover
// earlier ones.
void GlRenderer::DrawUi(const UiDrawList& ui, int width, int height) {
    if (ui.vertices.empty())
        return;
    const size_t bytes = ui.vertices.size() * sizeof(UiVertex);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (bytes > uiCapacity_)
        uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui.vertices.data());

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    // The size of the target in pixels, which the shader needs to place vertices given in pixels.
    ui_.Set("uScreen", Vector2(float(width), float(height)));
    ui_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    for (const UiBatch& b : ui.batches) {
        if (b.vertexCount == 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, FindTexture(b.texture));
        glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount));
        ++stats_.drawCalls;
        stats_.triangles += b.vertexCount / 3;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Reads the framebuffer that is bound for reading, from its lower left corner; a GlRenderTarget
// needs Resolve first. An empty size gives an empty image.
ImageData GlRenderer::ReadPixels(int width, int height) {
    ImageData image;
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom up: turn them over in place.
    const size_t row = size_t(width) * 4;
    // Swapping stops halfway, or the rows would be turned back again. Of 5 rows, 0 and 4 and then
    // 1 and 3 change places, and the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = &image.rgba[size_t(y) * row];
        std::swap_ranges(top, top + row, &image.rgba[size_t(height - 1 - y) * row]);
    }
    return image;
}

}  // namespace Platform::GL

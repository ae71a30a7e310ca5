#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/gl/GlShaderSources.h"

namespace Platform::GL {

namespace {

constexpr float kShadowRange = 200.0f;  // how far up-sun the shadow camera stands

struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a GL clip volume (-w..w), normals pointing inwards.
void FrustumPlanes(const Matrix4& m, Plane out[6]) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vector3(p[i]));
        out[i] = {Vector3(p[i]) / len, p[i].w / len};
    }
}

bool SphereVisible(const Plane planes[6], const Vector3& c, float r) {
    for (int i = 0; i < 6; ++i) {
        if (glm::dot(planes[i].n, c) + planes[i].d < -r)
            return false;
    }
    return true;
}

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

Matrix4 GlRenderer::ProjectionMatrix(const CameraView& camera, float aspect) {
    const float nearClip = std::max(camera.nearClip, 0.01f);
    const float farClip = std::max(camera.farClip, nearClip + 0.01f);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(fov * Math::Deg2Rad, aspect, nearClip, farClip);
}

void GlRenderer::Render(const RenderFrame& frame, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0)
        return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer_);

    const Matrix4 view = ViewMatrix(frame.camera);
    const Matrix4 viewProj = ProjectionMatrix(frame.camera, float(width) / float(height)) * view;
    BuildBatches(frame, viewProj);
    UploadInstances();

    Matrix4 lightViewProj(1.0f);
    const bool shadowsOn = frame.environment.shadows;
    if (shadowsOn)
        DrawShadowMap(frame, lightViewProj);

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const Color& c = frame.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky after the opaque meshes fills only the pixels they left, then what is see-through
    // blends over both.
    DrawMeshes(frame, viewProj, lightViewProj, shadowsOn, false);
    if (frame.drawSky)
        DrawSky(frame, viewProj);
    DrawMeshes(frame, viewProj, lightViewProj, shadowsOn, true);
    DrawParticles(frame, viewProj, view);
    DrawUi(frame.ui, width, height);
    glBindVertexArray(0);

    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

// Sorts the visible items into batches (opaque first, by mesh, texture and flags, each batch's
// instances near to far; then transparent ones far to near), followed by the shadow casters'
// batches keyed by mesh alone.
void GlRenderer::BuildBatches(const RenderFrame& frame, const Matrix4& viewProj) {
    Plane planes[6];
    FrustumPlanes(viewProj, planes);
    sorted_.clear();
    instances_.clear();
    batches_.clear();
    const Vector3 eye = frame.camera.position;
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const MeshSlot* mesh = FindMesh(item.mesh);
        if (!mesh)
            continue;
        const Vector3 centre(item.model[3]);
        if (!SphereVisible(planes, centre, mesh->radius * MaxScale(item.model))) {
            ++stats_.culled;
            continue;
        }
        const bool transparent = item.surface.diffuse.a < 0.999f;
        uint64_t key = (uint64_t(transparent) << 63) | (uint64_t(item.mesh) << 34) |
                       (uint64_t(item.surface.mainTexture) << 2) |
                       (uint64_t(item.castShadow) << 1) | uint64_t(item.surface.unlit);
        const float distance = glm::length(centre - eye);
        float depth = transparent ? -distance : distance;
        sorted_.push_back({key, std::max(item.surface.tileMetres, 0.0f), depth, i});
    }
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
    for (const SortEntry& e : sorted_) {
        const DrawItem& item = frame.items[e.item];
        if (batches_.empty() || batches_.back().key != e.key ||
            batches_.back().tileMetres != e.tileMetres) {
            batches_.push_back({e.key, item.mesh, item.surface.mainTexture, item.surface.unlit,
                                item.castShadow, e.tileMetres, e.depth, uint32_t(instances_.size()),
                                0});
        }
        instances_.push_back({item.model, item.surface.diffuse});
        ++batches_.back().count;
    }
    // Opaque batches in the order of their nearest instance: what stands close and hides the
    // most is drawn before what it hides.
    const auto opaqueEnd = std::find_if(batches_.begin(), batches_.end(),
                                        [](const Batch& b) { return (b.key >> 63) != 0; });
    std::stable_sort(batches_.begin(), opaqueEnd,
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    stats_.instances = int(instances_.size());
}

void GlRenderer::UploadInstances() {
    const size_t bytes = instances_.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

// Points the bound mesh VAO's instance attributes at instance `first` of the frame's buffer.
void GlRenderer::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = GLsizei(sizeof(InstanceData));
    const size_t base = size_t(first) * sizeof(InstanceData);
    for (int col = 0; col < 4; ++col) {
        glVertexAttribPointer(GLuint(3 + col), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + size_t(col) * 16));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

void GlRenderer::DrawShadowMap(const RenderFrame& frame, Matrix4& lightViewProj) {
    EnsureShadowMap();
    const Environment& env = frame.environment;
    Vector3 dir = glm::length(env.sunDirection) > 0.0001f ? glm::normalize(env.sunDirection)
                                                          : Vector3(0, -1, 0);
    const float extent = std::max(env.shadowExtent, 1.0f);
    const Vector3 forward = frame.camera.rotation * Math::Forward;
    const Vector3 focus =
        frame.hasShadowFocus ? frame.shadowFocus : frame.camera.position + forward * extent * 0.4f;
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4 view = glm::lookAtLH(focus - dir * kShadowRange, focus, up);
    Matrix4 proj =
        glm::orthoLH_NO(-extent / 2, extent / 2, -extent / 2, extent / 2, 0.1f, kShadowRange * 2);
    // Snap to whole shadow texels so the edges do not shimmer while the focus moves.
    Vector4 origin = proj * view * Vector4(0, 0, 0, 1);
    const float half = float(shadowSize_) / 2;
    Vector2 texel(origin.x * half, origin.y * half);
    Vector2 offset = (glm::round(texel) - texel) / half;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    lightViewProj = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    depth_.Set("uLightViewProj", lightViewProj);
    // Casters are the visible opaque batches; an object just outside the view whose shadow
    // falls inside it is missed, which at this map size reads as a shadow fading at the edge.
    for (const Batch& b : batches_) {
        if (b.key >> 63)
            break;
        if (!b.castShadow)
            continue;
        const MeshSlot* mesh = FindMesh(b.mesh);
        if (!mesh)
            continue;
        glBindVertexArray(mesh->vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the target that was bound when Render was called.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer_));
}

void GlRenderer::DrawSky(const RenderFrame& frame, const Matrix4& viewProj) {
    const Environment& env = frame.environment;
    // At the far plane: drawn only where the depth buffer is still clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::inverse(viewProj));
    sky_.Set("uCameraPos", frame.camera.position);
    SetUniform(sky_, "uTop", env.skyTop);
    SetUniform(sky_, "uHorizon", env.skyHorizon);
    SetUniform(sky_, "uGround", env.skyGround);
    Vector3 dir = glm::length(env.sunDirection) > 0.0001f ? glm::normalize(env.sunDirection)
                                                          : Vector3(0, -1, 0);
    sky_.Set("uSunDir", dir);
    sky_.Set("uSunColor", Rgb(env.sunColor) * env.sunIntensity);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

void GlRenderer::SetLightUniforms(const RenderFrame& frame) {
    const Environment& env = frame.environment;
    Vector3 dir = glm::length(env.sunDirection) > 0.0001f ? glm::normalize(env.sunDirection)
                                                          : Vector3(0, -1, 0);
    lit_.Set("uSunDir", dir);
    lit_.Set("uSunColor", Rgb(env.sunColor) * env.sunIntensity);
    SetUniform(lit_, "uAmbient", env.ambient);
    lit_.Set("uCameraPos", frame.camera.position);
    lit_.Set("uFogOn", env.fog ? 1 : 0);
    SetUniform(lit_, "uFogColor", env.fogColor);
    lit_.Set("uFogRange", Vector2(env.fogStart, env.fogEnd));
    Vector3 pos[kMaxSpotLights], dirs[kMaxSpotLights], colors[kMaxSpotLights],
        params[kMaxSpotLights];
    int count = 0;
    for (const SpotLight& s : frame.spotLights) {
        if (count == kMaxSpotLights)
            break;
        if (glm::length(s.direction) < 0.0001f || s.range <= 0)
            continue;
        const float half = std::clamp(s.spotAngle, 1.0f, 179.0f) * 0.5f * Math::Deg2Rad;
        pos[count] = s.position;
        dirs[count] = glm::normalize(s.direction);
        colors[count] = Rgb(s.color) * s.intensity;
        params[count] = {s.range, std::cos(half), std::cos(half * 0.7f)};
        ++count;
    }
    lit_.Set("uSpotCount", count);
    if (count) {
        glUniform3fv(lit_.Location("uSpotPos"), count, &pos[0].x);
        glUniform3fv(lit_.Location("uSpotDir"), count, &dirs[0].x);
        glUniform3fv(lit_.Location("uSpotColor"), count, &colors[0].x);
        glUniform3fv(lit_.Location("uSpotParams"), count, &params[0].x);
    }
}

void GlRenderer::DrawMeshes(const RenderFrame& frame, const Matrix4& viewProj,
                            const Matrix4& lightViewProj, bool shadowsOn, bool transparent) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    lit_.Use();
    lit_.Set("uViewProj", viewProj);
    lit_.Set("uLightViewProj", lightViewProj);
    lit_.Set("uShadowsOn", shadowsOn ? 1 : 0);
    lit_.Set("uShadowTexel", 1.0f / float(shadowSize_));
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    SetLightUniforms(frame);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    int unlit = -1;
    float tileMetres = -1;
    for (const Batch& b : batches_) {
        const MeshSlot* mesh = FindMesh(b.mesh);
        if (!mesh || bool(b.key >> 63) != transparent)
            continue;
        if (int(b.unlit) != unlit) {
            unlit = int(b.unlit);
            lit_.Set("uUnlit", unlit);
        }
        if (b.tileMetres != tileMetres) {
            tileMetres = b.tileMetres;
            lit_.Set("uTileMetres", tileMetres);
        }
        glBindTexture(GL_TEXTURE_2D, FindTexture(b.texture));
        glBindVertexArray(mesh->vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
        ++stats_.drawCalls;
        stats_.triangles += int64_t(mesh->indexCount / 3) * b.count;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawParticles(const RenderFrame& frame, const Matrix4& viewProj,
                               const Matrix4& view) {
    if (frame.particles.empty())
        return;
    particleData_.clear();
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
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particle_.Use();
    particle_.Set("uViewProj", viewProj);
    // The view matrix's rows are the camera's axes in world space.
    particle_.Set("uCameraRight", Vector3(view[0][0], view[1][0], view[2][0]));
    particle_.Set("uCameraUp", Vector3(view[0][1], view[1][1], view[2][1]));
    particle_.Set("uCameraPos", frame.camera.position);
    const Environment& env = frame.environment;
    particle_.Set("uFogOn", env.fog ? 1 : 0);
    SetUniform(particle_, "uFogColor", env.fogColor);
    particle_.Set("uFogRange", Vector2(env.fogStart, env.fogEnd));
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(frame.particles.size()));
    ++stats_.drawCalls;
    stats_.triangles += int64_t(frame.particles.size()) * 2;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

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

ImageData GlRenderer::ReadPixels(int width, int height) {
    ImageData image;
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> raw(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&image.rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    }
    return image;
}

}  // namespace Platform::GL

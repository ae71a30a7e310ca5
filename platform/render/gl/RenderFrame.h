// RenderFrame: everything the GL renderer draws in one frame, in plain data. The scene side
// (cameras, mesh renderers, lights, particle systems, the UI canvas, ad overlays) fills one of
// these each frame; the renderer knows nothing about scene objects. Positions are world metres,
// colours linear 0..1, UI coordinates window pixels with the origin at the bottom left, y up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"

namespace Platform::GL {

// Handles to GPU resources owned by the renderer; 0 is "none".
using MeshHandle = uint32_t;
using TextureHandle = uint32_t;

struct Vertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0, 0};
    uint8_t color[4] = {255, 255, 255, 255};  // RGBA, multiplied into the surface's colour
};

// CPU-side mesh: triangles as indices into `vertices`, wound as the engine's meshes are:
// (v1 - v0) x (v2 - v0) points out of the surface (clockwise seen from outside, left-handed).
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// CPU-side image: RGBA8 rows, top row first.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// How a surface is shaded. Items with the same mesh, texture, tiling and flags are drawn in one
// instanced call whatever their colours.
struct SurfaceDesc {
    Color diffuse = Color::White();
    TextureHandle mainTexture = 0;
    // Emissive surfaces ignore light and fog darkening (lamps, markers).
    bool unlit = false;
    // Metres of surface one repeat of the texture covers, laid over each face of the object as
    // scaled (a road's markings, a facade's windows keep their size whatever the object's); 0
    // uses the mesh's own texture coordinates.
    float tileMetres = 0;
    // 0..1: how sharp and strong the sun's highlight and the sky's rim are (paint, metal, glass).
    float gloss = 0.0f;
    // 0..1: how much of the colour shines by itself, lit or not (a glint, a glowing ring).
    float glow = 0.0f;
    // Water: small waves drift over the surface (RenderFrame::waveTime), breaking the sun's
    // highlight into glints. Drawn glossy (gloss 0.5 where it has none).
    bool waves = false;
    // Ground (grass, sand) lies under what stands on it: drawn after the other opaque surfaces,
    // so the pixels they cover of it are rejected by depth instead of shaded first.
    bool ground = false;
    bool operator==(const SurfaceDesc&) const = default;
};

struct DrawItem {
    MeshHandle mesh = 0;
    SurfaceDesc surface;
    Matrix4 model{1.0f};
    bool castShadow = true;
    bool operator==(const DrawItem&) const = default;
};

struct CameraView {
    Vector3 position{0, 1, -10};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool operator==(const CameraView&) const = default;
};

struct Environment {
    // Direction the sunlight travels (from the sun towards the ground).
    Vector3 sunDirection{-0.4f, -0.8f, 0.45f};
    Color sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.0f;
    // Light from the sky on surfaces facing up; those facing down get `groundAmbient`, the
    // light the ground throws back. In between the two blend by the surface's slope.
    Color ambient{0.38f, 0.42f, 0.5f};
    Color groundAmbient{0.3f, 0.28f, 0.24f};
    bool fog = true;
    Color fogColor{0.72f, 0.8f, 0.9f};
    float fogStart = 150.0f;
    float fogEnd = 2800.0f;
    Color skyTop{0.22f, 0.45f, 0.85f};
    Color skyHorizon{0.72f, 0.8f, 0.9f};
    Color skyGround{0.35f, 0.34f, 0.32f};
    // 0..1 of the sky under cloud.
    float cloudCover = 0.45f;
    // Shadow map coverage: a square of this many metres around the shadow focus.
    float shadowExtent = 60.0f;
    bool shadows = true;
    bool operator==(const Environment&) const = default;
};

// A cone light such as a car's low-beam headlight.
struct SpotLight {
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Color color{1.0f, 0.95f, 0.8f};
    float intensity = 1.5f;
    float range = 30.0f;
    float spotAngle = 50.0f;  // full cone, degrees
    bool operator==(const SpotLight&) const = default;
};

struct ParticleQuad {
    Vector3 position{0, 0, 0};
    float size = 0.5f;  // metres, edge length
    Color color = Color::White();
    bool operator==(const ParticleQuad&) const = default;
};

// One UI vertex in window pixels.
struct UiVertex {
    Vector2 position{0, 0};
    Vector2 uv{0, 0};
    Color color = Color::White();
    bool operator==(const UiVertex&) const = default;
};

// A run of UI triangles sharing one texture (0: plain colour).
struct UiBatch {
    TextureHandle texture = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool operator==(const UiBatch&) const = default;
};

// The UI for one frame: triangles in draw order, later ones on top.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Appends one triangle list run, merging with the previous run when the texture matches.
    void Append(TextureHandle texture, const UiVertex* v, size_t count);
    // An axis-aligned quad: `min`/`max` in pixels, `uvMin`/`uvMax` texture coordinates.
    void AddQuad(TextureHandle texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                 Color color);
    bool operator==(const UiDrawList&) const = default;
};

struct RenderFrame {
    CameraView camera;
    // Clear colour behind the sky when `drawSky` is off.
    Color clearColor{0.2f, 0.2f, 0.25f};
    bool drawSky = true;
    Environment environment;
    // Centre of the shadow-map square (the player's car, or in front of the camera when unset).
    bool hasShadowFocus = false;
    Vector3 shadowFocus{0, 0, 0};
    // Seconds of game time, for what drifts on its own (the clouds).
    float time = 0.0f;
    // Seconds of game time for the waves on water, which move smoothly (the clouds step).
    float waveTime = 0.0f;
    std::vector<DrawItem> items;
    std::vector<SpotLight> spotLights;  // the first kMaxSpotLights are used
    std::vector<ParticleQuad> particles;
    // Drawn over the scene in order: the game's canvases, then ad overlays.
    UiDrawList ui;

    void Clear();
    // Every field alike: the same frame, drawn with the same resources, is the same picture.
    bool operator==(const RenderFrame&) const = default;
};

inline constexpr int kMaxSpotLights = 4;

}  // namespace Platform::GL

// GlRenderer: draws a RenderFrame with OpenGL 3.3 core or OpenGL ES 3.0 into the framebuffer
// bound when Render is called. Per frame: the shadow map of the sun (the casters inside its box
// around the shadow focus, on screen or not, one call per mesh), opaque meshes in instanced
// batches (one call per mesh, texture, tiling and shading, whatever the colours; batches in the
// order of their nearest instance, near to far within a batch), the sky where they left the
// screen empty, transparent meshes back to front, particles as camera-facing quads, then the UI
// on top. Everything in the world goes through the same haze and tone mapping
// (GlShaderSources); the UI is drawn as it is.
//
// What is submitted follows what is seen: items outside the view (and, for the shadow map,
// outside the sun's box) are left out; an item whose bounding sphere spans less than
// RenderSettings::cullPixels of radius on screen is too small to see and is left out too; a mesh
// with a coarser version (SetLowDetail) is drawn in it where it is small on screen. Each batch
// is shaded by a program built for what its surfaces have (unlit, matte, glossy, water; the
// cone lights that reach it), so no pixel pays for a feature its surface lacks.
//
// Owns its GPU resources (meshes, textures, shaders); every call needs the GL context that was
// current at Initialize, and Shutdown (or the destructor) must run while it still is. A handle
// that is unknown or destroyed is logged once per handle and the item is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/RenderFrame.h"

namespace Platform::GL {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;           // mesh instances drawn in the main pass
    int culled = 0;              // items outside the view, or too small on screen to see
    int lowDetail = 0;           // instances drawn in a coarser version of their mesh
    int shadowCasters = 0;       // instances drawn into the shadow map
    int shadowMapSize = 0;       // texels along the side of the shadow map drawn (0: none)
    int64_t triangles = 0;       // main pass, scene and UI
    double cpuMilliseconds = 0;  // time spent in Render on this thread
};

// What the renderer spends per pixel and per object. Initialize picks them from the driver
// (ForDriver): a GPU gets the full look; a software rasteriser, which shades every pixel on the
// CPU, gets one bilinear shadow comparison per pixel in place of four (a shadow edge one texel
// wide instead of three), a shadow map of 768 texels and 16-bit depth in place of 1024 and 24
// (some half the texels to fill each frame; a texel some 8 cm wide: 512 leaves visible steps
// along a car's shadow on pale ground), shades surfaces of gloss under 0.15 (grass, brick,
// concrete: a highlight under 3% of the light) matte, leaves out objects under a pixel of
// radius on screen, and hands the opaque pass to the rasteriser every few batches (glFlush) so
// its threads shade the first batches while the rest are still being set up on the calling
// thread, instead of all of it waiting for the end of the frame.
struct RenderSettings {
    int shadowTaps = 4;          // 4 or 1
    int shadowSize = 1024;       // texels along the shadow map's side
    bool shadowDepth16 = false;  // the shadow map keeps 16 bits of depth (else 24)
    int flushBatches = 0;     // the opaque pass is flushed after every this many batches (0: never)
    float cullPixels = 0.5f;  // bounding-sphere radius on screen below which an item is not drawn
    float glossFloor = 0.0f;  // surfaces of less gloss are shaded matte
    static RenderSettings ForDriver(bool softwareRasteriser);
    bool operator==(const RenderSettings&) const = default;
};

struct TextureOptions {
    bool repeat = true;
    bool linear = true;
    bool mipmaps = true;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds shaders and fixed buffers for the current context; false (with the reason logged)
    // when the context cannot run them.
    bool Initialize(GlProfile profile);
    void Shutdown();
    bool Ready() const { return ready_; }

    const RenderSettings& Settings() const { return settings_; }
    void SetSettings(const RenderSettings& settings);

    // Meshes: uploaded once; the handle stays valid until DestroyMesh.
    MeshHandle CreateMesh(const MeshData& mesh);
    void DestroyMesh(MeshHandle mesh);
    // Draws `lower` in place of `mesh` wherever an item of `mesh` spans fewer than `belowPixels`
    // pixels of radius on screen (and `lower`'s own coarser version below its own threshold).
    // `lower` stays the caller's to destroy; once gone, `mesh` is drawn as it is.
    void SetLowDetail(MeshHandle mesh, MeshHandle lower, float belowPixels);
    // Textures: RGBA8, top row first.
    TextureHandle CreateTexture(const ImageData& image, const TextureOptions& options = {});
    // Replaces a rectangle of a texture (x, y from the top left); no mipmaps are rebuilt.
    void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                       const uint8_t* rgba);
    void DestroyTexture(TextureHandle texture);
    // Counts every creation, change and removal of a mesh or texture: the same RenderFrame
    // drawn with the same count makes the same picture.
    uint64_t ResourceChanges() const { return resourceChanges_; }
    // The 1 x 1 white texture used where a surface has none.
    TextureHandle WhiteTexture() const { return white_; }

    // Draws the frame into the bound framebuffer, `width` x `height` pixels.
    void Render(const RenderFrame& frame, int width, int height);
    const RenderStats& LastStats() const { return stats_; }

    // Reads back the bound framebuffer as an image (top row first).
    static ImageData ReadPixels(int width, int height);

    // Projection used for the scene: left-handed, GL clip depth.
    static Matrix4 ViewMatrix(const CameraView& camera);
    static Matrix4 ProjectionMatrix(const CameraView& camera, float aspect);

private:
    struct MeshSlot {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        float radius = 0;  // bounding sphere about the mesh origin
        MeshHandle lower = 0;
        float lowerBelow = 0;  // pixels of radius on screen
        bool live = false;
    };
    // How a batch's surfaces are shaded: the lit program's variants.
    enum class Shading : uint8_t { Unlit, Matte, Glossy, Water };
    static constexpr int kShadings = 4;
    static constexpr int kSpotVariants = 3;  // no cone lights, up to 2, up to kMaxSpotLights
    struct LitProgram {
        GlShader shader;
        bool failed = false;
        uint64_t frame = 0;     // the frame whose uniforms it holds
        float tileMetres = -1;  // the last set
    };
    struct TextureSlot {
        GLuint id = 0;
        int width = 0, height = 0;
        bool live = false;
    };
    struct InstanceData {
        Matrix4 model;
        Color color;
        Vector4 surface;  // gloss, glow
    };
    struct Batch {
        uint64_t key = 0;
        MeshHandle mesh = 0;
        TextureHandle texture = 0;
        Shading shading = Shading::Matte;
        bool spotLit = false;   // reached by a cone light
        bool shadowed = false;  // may lie in the sun's box
        bool fogged = false;    // reaches past the fog's start
        float tileMetres = 0;
        float nearest = 0;              // opaque: the distance of its nearest instance
        uint32_t first = 0, count = 0;  // range in instances_
    };
    struct SortEntry {
        uint64_t key;
        float tileMetres;
        float depth;
        uint32_t item;
        MeshHandle mesh;  // the item's, or its coarser version's
    };

    // The sun's view and projection for the frame, snapped to whole shadow texels.
    Matrix4 ShadowViewProj(const RenderFrame& frame) const;
    void BuildBatches(const RenderFrame& frame, const Matrix4& viewProj, int height,
                      const Matrix4* lightViewProj);
    void UploadInstances();
    void BindInstances(uint32_t first);
    void DrawShadowMap(const Matrix4& lightViewProj);
    void DrawSky(const RenderFrame& frame, const Matrix4& viewProj);
    // The opaque batches, or the transparent ones (back to front, without depth writes).
    void DrawMeshes(const RenderFrame& frame, const Matrix4& viewProj, const Matrix4& lightViewProj,
                    bool transparent);
    // The lit program for a batch, built on first use, with this frame's uniforms set; null
    // when it does not build here.
    LitProgram* UseLit(const Batch& batch, const RenderFrame& frame, const Matrix4& viewProj,
                       const Matrix4& shadowMatrix);
    void DrawParticles(const RenderFrame& frame, const Matrix4& viewProj, const Matrix4& view);
    void DrawUi(const UiDrawList& ui, int width, int height);
    void SetLightUniforms(GlShader& shader, int spots, const RenderFrame& frame);
    // The haze and sun uniforms every world shader shares.
    static void SetAtmosphere(GlShader& shader, const RenderFrame& frame);
    const MeshSlot* FindMesh(MeshHandle handle);
    GLuint FindTexture(TextureHandle handle);
    // Makes the shadow map as the settings ask, again when they changed.
    void EnsureShadowMap();
    void DestroyShadowMap();

    bool ready_ = false;
    uint64_t resourceChanges_ = 0;
    uint64_t frames_ = 0;
    GlProfile profile_ = GlProfile::Core33;
    RenderSettings settings_;
    LitProgram lit_[kShadings * kSpotVariants * 4];  // x shadowed x fogged
    GlShader depth_, sky_, particle_, ui_;
    std::vector<MeshSlot> meshes_;       // index = handle - 1
    std::vector<TextureSlot> textures_;  // index = handle - 1
    std::unordered_set<uint32_t> reportedMeshes_, reportedTextures_;
    TextureHandle white_ = 0;
    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // bytes
    GLuint particleVao_ = 0, particleVbo_ = 0;
    size_t particleCapacity_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    size_t uiCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;       // the side of the map made, in texels (0: none yet)
    GLuint cloudTexture_ = 0;  // tiling noise the sky's clouds are made of
    GLint savedFramebuffer_ = 0;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<SortEntry> sorted_;
    std::vector<SortEntry> casters_;
    struct SpotReach {
        Vector3 centre;
        float radius;
    };
    std::vector<SpotLight> spots_;  // the frame's cone lights that reach into the view
    std::vector<SpotReach> spotReach_;
    uint32_t shadowBatchesFrom_ = 0;  // batches_ from here on are the shadow map's
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::vector<float> particleData_;
    RenderStats stats_;
};

}  // namespace Platform::GL

// GlRenderer: draws a RenderFrame with OpenGL 3.3 core or OpenGL ES 3.0 into the framebuffer
// bound when Render is called. Per frame: the shadow map of the sun (casters inside a square
// around the shadow focus), opaque meshes in instanced batches (one call per mesh, texture and
// flags, whatever the colours; near to far within a batch), the sky gradient where they left the
// background, transparent meshes back to front, particles as camera-facing quads, then the UI on
// top.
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
    int culled = 0;              // items outside the view
    int64_t triangles = 0;       // main pass, scene and UI
    double cpuMilliseconds = 0;  // time spent in Render on this thread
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

    // Meshes: uploaded once; the handle stays valid until DestroyMesh.
    MeshHandle CreateMesh(const MeshData& mesh);
    void DestroyMesh(MeshHandle mesh);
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
        bool live = false;
    };
    struct TextureSlot {
        GLuint id = 0;
        int width = 0, height = 0;
        bool live = false;
    };
    struct InstanceData {
        Matrix4 model;
        Color color;
    };
    struct Batch {
        uint64_t key = 0;
        MeshHandle mesh = 0;
        TextureHandle texture = 0;
        bool unlit = false;
        bool castShadow = false;
        float tileMetres = 0;
        float nearest = 0;              // opaque: the distance of its nearest instance
        uint32_t first = 0, count = 0;  // range in instances_
    };
    struct SortEntry {
        uint64_t key;
        float tileMetres;
        float depth;
        uint32_t item;
    };

    void BuildBatches(const RenderFrame& frame, const Matrix4& viewProj);
    void UploadInstances();
    void BindInstances(uint32_t first);
    void DrawShadowMap(const RenderFrame& frame, Matrix4& lightViewProj);
    void DrawSky(const RenderFrame& frame, const Matrix4& viewProj);
    // The opaque batches, or the transparent ones.
    void DrawMeshes(const RenderFrame& frame, const Matrix4& viewProj, const Matrix4& lightViewProj,
                    bool shadowsOn, bool transparent);
    void DrawParticles(const RenderFrame& frame, const Matrix4& viewProj, const Matrix4& view);
    void DrawUi(const UiDrawList& ui, int width, int height);
    void SetLightUniforms(const RenderFrame& frame);
    const MeshSlot* FindMesh(MeshHandle handle);
    GLuint FindTexture(TextureHandle handle);
    void EnsureShadowMap();

    bool ready_ = false;
    uint64_t resourceChanges_ = 0;
    GlProfile profile_ = GlProfile::Core33;
    GlShader lit_, depth_, sky_, particle_, ui_;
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
    int shadowSize_ = 2048;
    GLint savedFramebuffer_ = 0;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<SortEntry> sorted_;
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::vector<float> particleData_;
    RenderStats stats_;
};

}  // namespace Platform::GL

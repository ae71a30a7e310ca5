// GlRenderer's resource side: start-up, shutdown, meshes and textures.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlShaderSources.h"

namespace Platform::GL {

namespace {

// The insert succeeds only the first time a handle is seen, so an item drawn every frame with a
// dead handle logs one line, not one per frame. Meshes and textures have separate sets, since
// their handles count from 1 independently.
void ReportOnce(std::unordered_set<uint32_t>& reported, uint32_t handle, const char* what) {
    if (reported.insert(handle).second) {
        Log::Error(std::string("[gl] ") + what + " " + std::to_string(handle) +
                   " is unknown or destroyed; what uses it is not drawn");
    }
}

// Value noise on a lattice of `cells` x `cells` that wraps, smoothly interpolated.
float TilingNoise(float x, float y, int cells, uint32_t seed) {
    // The double modulo folds any index, negative ones too, into 0..cells-1: with 4 cells, 4
    // becomes 0 and -1 becomes 3. The right edge thus reads the same lattice values as the left,
    // which is what makes the noise tile.
    auto lattice = [&](int i, int j) {
        uint32_t h = uint32_t((i % cells + cells) % cells) * 73856093u ^
                     uint32_t((j % cells + cells) % cells) * 19349663u ^ seed * 83492791u;
        // Only the low 16 bits are used below, so the shifts fold the high bits down into them;
        // without this, neighbouring lattice points would look related.
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return float(h & 0xffffu) / 65535.0f;
    };
    // Floor, not a plain cast, so the fractions stay within 0..1 for negative coordinates as well.
    const int i = int(std::floor(x)), j = int(std::floor(y));
    float fx = x - float(i), fy = y - float(j);
    // Smoothstep: 0, 0.5 and 1 stay put while 0.25 becomes about 0.156. The slope is zero at both
    // ends, so no creases show along the lattice lines.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
    const float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
}

// The clouds' texture: five octaves of tiling value noise, stretched to fill 0..1.
ImageData CloudNoise(int size) {
    std::vector<float> values(size_t(size) * size_t(size));
    float lo = 1e9f, hi = -1e9f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Each octave halves the strength and doubles the cells: 0.5 at 4 cells down to
            // 0.03125 at 64. The octave number doubles as the seed, so the layers do not repeat
            // one another.
            float sum = 0, amplitude = 0.5f;
            int cells = 4;
            for (uint32_t octave = 0; octave < 5; ++octave) {
                // Maps the image's width onto a whole number of cells. At size 256 and 4 cells,
                // texel 255 lands at 3.98 and texel 256 would land at 4, which wraps to 0, so the
                // copies join without a seam.
                const float scale = float(cells) / float(size);
                sum += amplitude * TilingNoise(float(x) * scale, float(y) * scale, cells, octave);
                amplitude *= 0.5f;
                cells *= 2;
            }
            values[size_t(y) * size_t(size) + size_t(x)] = sum;
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
    }
    ImageData image{size, size, std::vector<uint8_t>(values.size() * 4)};
    for (size_t i = 0; i < values.size(); ++i) {
        // The lowest sum becomes 0 and the highest 255, whatever range the noise happened to
        // reach. The floor on the divisor avoids dividing by zero if all the values are equal.
        const auto v = uint8_t(std::lround((values[i] - lo) / std::max(hi - lo, 1e-6f) * 255.0f));
        image.rgba[i * 4 + 0] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = v;
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

}  // namespace

bool GlRenderer::Initialize(GlProfile profile) {
    // Drops whatever an earlier call built, so Initialize can be called again; the old context
    // must still be current if there was one.
    Shutdown();
    profile_ = profile;
    namespace S = ShaderSources;
    // Must come before the build below, because the number of shadow taps is compiled into the
    // shader's text.
    settings_ = RenderSettings::ForDriver(IsSoftwareRasteriser());
    // The lit programs are built as batches first need them (GlRenderer::UseLit); the matte
    // one here, so a driver that cannot run them says so now.
    if (!lit_[int(Shading::Matte) * kSpotVariants * 4].shader.Build(
            profile, "lit (matte, 0 cone lights)", S::kLitVertex, S::kLitFragment,
            "#define SPOTS 0\n#define SHADOW_TAPS " + std::to_string(settings_.shadowTaps) +
                "\n") ||
        !depth_.Build(profile, "depth", S::kDepthVertex, S::kDepthFragment) ||
        !sky_.Build(profile, "sky", S::kSkyVertex, S::kSkyFragment) ||
        !particle_.Build(profile, "particle", S::kParticleVertex, S::kParticleFragment) ||
        !ui_.Build(profile, "ui", S::kUiVertex, S::kUiFragment)) {
        // Nothing but programs exists yet and ready_ is still false; Shutdown releases programs
        // even then, so a partly failed build is cleared up by the next call.
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // A particle is two vectors of four floats, 32 bytes, at offsets 0 and 16. The divisor makes
    // both advance once per instance, so all corners of a quad read the same particle.
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 32,
                              reinterpret_cast<const void*>(size_t(a) * 16));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Stride and offsets come from UiVertex itself, so reordering its fields is harmless, but
    // changing a field's type or component count needs the matching call changed too.
    const auto stride = GLsizei(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    ImageData white{1, 1, {255, 255, 255, 255}};
    // Set before the white texture is made, because CreateTexture returns 0 while this is false.
    // It also lets the Shutdown in the error path below delete the objects made so far.
    ready_ = true;
    // The first texture created, so its handle is 1. FindTexture falls back on it.
    white_ = CreateTexture(white, {false, false, false});
    const ImageData clouds = CloudNoise(256);
    // Kept outside textures_, so it has no handle and callers cannot destroy it; Shutdown deletes
    // it separately.
    glGenTextures(1, &cloudTexture_);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, clouds.width, clouds.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, clouds.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // One check covers all the set-up calls above, since GL keeps an error flag until it is read.
    if (std::string e = TakeGlError(); !e.empty()) {
        Log::Error("[gl] renderer set-up failed: " + e);
        Shutdown();
        return false;
    }
    return true;
}

// Zeroing the framebuffer name is what lets EnsureShadowMap build a new map.
void GlRenderer::DestroyShadowMap() {
    if (shadowFbo_)
        glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_)
        glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
    shadowSize_ = 0;
}

void GlRenderer::EnsureShadowMap() {
    // An existing framebuffer counts as up to date here; new settings take effect only after
    // DestroyShadowMap has run.
    if (shadowFbo_)
        return;
    // Remembers the size actually made, which stays right for this map even if settings_ changes
    // later.
    shadowSize_ = settings_.shadowSize;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // ES 3.0 accepts only certain pairs of sized format and data type, so each depth format is
    // given a type that goes with it. The null pointer allocates without filling.
    if (settings_.shadowDepth16) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    // With comparison on, linear filtering blends the results of four depth tests, not four
    // depths. In ES 3.0 a depth texture may be filtered linearly only in this mode, so the two
    // settings belong together.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup yields 1 where the reference depth is no farther than the stored one, that is,
    // where nothing nearer to the light was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading of colour are switched off; some
    // desktop drivers call the framebuffer incomplete otherwise.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[gl] the shadow map framebuffer is incomplete; shadows are off");
    }
    // Puts back the framebuffer recorded in savedFramebuffer_, which must have been stored before
    // this is called, or drawing goes on into the wrong target.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer_));
}

void GlRenderer::Shutdown() {
    // Programs go before the ready_ test because an Initialize that failed while building leaves
    // some behind with ready_ false. Clearing `failed` lets a variant be tried again in the next
    // context.
    for (LitProgram& p : lit_) {
        p.shader.Release();
        p.failed = false;
    }
    for (GlShader* s : {&depth_, &sky_, &particle_, &ui_})
        s->Release();
    // The objects below exist only once ready_ has been set, so a second Shutdown, or one before
    // Initialize, stops here.
    if (!ready_)
        return;
    for (auto& m : meshes_) {
        if (!m.live)
            continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& t : textures_) {
        if (t.live)
            glDeleteTextures(1, &t.id);
    }
    // Handles start again from 1 after this, so one kept from before could name a different mesh
    // or texture.
    meshes_.clear();
    textures_.clear();
    GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {instanceVbo_, particleVbo_, uiVbo_};
    glDeleteBuffers(3, buffers);
    DestroyShadowMap();
    if (cloudTexture_)
        glDeleteTextures(1, &cloudTexture_);
    cloudTexture_ = 0;
    emptyVao_ = particleVao_ = uiVao_ = instanceVbo_ = particleVbo_ = uiVbo_ = 0;
    // The next Initialize makes buffers without storage; a size remembered from the old ones would
    // claim room that is not there.
    instanceCapacity_ = particleCapacity_ = uiCapacity_ = 0;
    white_ = 0;
    ready_ = false;
}

// All checks come before the first GL object is made, so a refused mesh leaves nothing to clean
// up. It returns 0, which is never a valid mesh handle.
MeshHandle GlRenderer::CreateMesh(const MeshData& mesh) {
    ++resourceChanges_;
    if (!ready_)
        return 0;
    if (mesh.vertices.empty() || mesh.indices.size() < 3) {
        Log::Error("[gl] a mesh with no triangles was not uploaded");
        return 0;
    }
    // A single bad index refuses the whole mesh, since the GPU would otherwise fetch beyond the
    // vertex buffer.
    for (uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) {
            Log::Error("[gl] a mesh index points past its " + std::to_string(mesh.vertices.size()) +
                       " vertices; the mesh was not uploaded");
            return 0;
        }
    }
    MeshSlot slot;
    // Measured from the origin, not from the mesh's middle, so it holds under any rotation about
    // the origin. A mesh modelled between x = 10 and x = 12 gets a radius of at least 12.
    for (const Vertex& v : mesh.vertices)
        slot.radius = std::max(slot.radius, glm::length(v.position));
    // Rounds down to whole triangles: 8 indices draw as 6.
    slot.indexCount = GLsizei(mesh.indices.size() - mesh.indices.size() % 3);
    glGenVertexArrays(1, &slot.vao);
    glGenBuffers(1, &slot.vbo);
    glGenBuffers(1, &slot.ebo);
    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // Four bytes per colour, scaled from 0..255 to 0..1 by GL_TRUE.
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // The vertex array records this binding, so it must happen while slot.vao is bound, and the
    // buffer must stay bound until the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Instance attributes: pointers are set per batch (BindInstances).
    for (GLuint a : {3u, 4u, 5u, 6u, 7u, 9u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    slot.live = true;
    // Slots are only ever appended, so a stale handle cannot come to mean a newer mesh before
    // Shutdown.
    meshes_.push_back(slot);
    return MeshHandle(meshes_.size());
}

void GlRenderer::DestroyMesh(MeshHandle handle) {
    ++resourceChanges_;
    if (handle == 0 || handle > meshes_.size() || !meshes_[handle - 1].live)
        return;
    MeshSlot& m = meshes_[handle - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    // The slot is emptied but not erased; erasing it would shift every later mesh away from its
    // handle.
    m = MeshSlot{};
}

void GlRenderer::SetLowDetail(MeshHandle handle, MeshHandle lower, float belowPixels) {
    ++resourceChanges_;
    // A mesh cannot be its own coarser version. `lower` is stored without a check that it exists,
    // so whoever follows the link must test for that.
    if (handle == 0 || handle > meshes_.size() || !meshes_[handle - 1].live || lower == handle)
        return;
    meshes_[handle - 1].lower = lower;
    meshes_[handle - 1].lowerBelow = belowPixels;
}

// The pointer leads into meshes_ and may dangle after the next CreateMesh, so it should not be
// kept. Handle 0 is reported like any unknown one.
const GlRenderer::MeshSlot* GlRenderer::FindMesh(MeshHandle handle) {
    if (handle > 0 && handle <= meshes_.size() && meshes_[handle - 1].live) {
        return &meshes_[handle - 1];
    }
    ReportOnce(reportedMeshes_, handle, "mesh");
    return nullptr;
}

TextureHandle GlRenderer::CreateTexture(const ImageData& image, const TextureOptions& options) {
    ++resourceChanges_;
    if (!ready_)
        return 0;
    // Extra bytes are accepted, missing ones are not. The product is worked out in size_t because
    // 32768 x 32768 x 4 does not fit an int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        Log::Error("[gl] a texture of " + std::to_string(image.width) + " x " +
                   std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) +
                   " bytes was not uploaded");
        return 0;
    }
    TextureSlot slot{0, image.width, image.height, true};
    glGenTextures(1, &slot.id);
    glBindTexture(GL_TEXTURE_2D, slot.id);
    // Unpack settings belong to the whole context, so they are set before the upload: rows follow
    // each other with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
    // Without mipmaps the minifying filter must not be a mipmap one, or the texture counts as
    // incomplete and does not sample properly. GL's default is a mipmap filter, so it has to be
    // set either way.
    GLint min = mag;
    if (options.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Reads one mipmap level per sample, not a blend of two: four texels in place of eight
        // when linear.
        min = options.linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    textures_.push_back(slot);
    return TextureHandle(textures_.size());
}

void GlRenderer::UpdateTexture(TextureHandle handle, int x, int y, int width, int height,
                               const uint8_t* rgba) {
    ++resourceChanges_;
    if (handle == 0 || handle > textures_.size() || !textures_[handle - 1].live) {
        ReportOnce(reportedTextures_, handle, "texture");
        return;
    }
    const TextureSlot& t = textures_[handle - 1];
    // The rectangle must fit entirely; it is not clipped. In a texture 256 wide, x = 250 with
    // width 10 ends at 260 and is refused, while width 6 just fits.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t.width ||
        y + height > t.height || !rgba) {
        Log::Error("[gl] a texture update outside texture " + std::to_string(handle) +
                   " was ignored");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Reads width * height * 4 tightly packed bytes from rgba; its length cannot be checked here,
    // so the caller must provide them.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlRenderer::DestroyTexture(TextureHandle handle) {
    ++resourceChanges_;
    // The white texture is refused because FindTexture hands it out in place of others. Destroying
    // a texture twice does nothing.
    if (handle == 0 || handle == white_ || handle > textures_.size() ||
        !textures_[handle - 1].live) {
        return;
    }
    glDeleteTextures(1, &textures_[handle - 1].id);
    textures_[handle - 1] = TextureSlot{};
}

GLuint GlRenderer::FindTexture(TextureHandle handle) {
    // Handle 0 means no texture, so it gets white without a report. The list is empty only while
    // the renderer is not set up.
    if (handle == 0)
        return textures_.empty() ? 0 : textures_[white_ - 1].id;
    if (handle <= textures_.size() && textures_[handle - 1].live)
        return textures_[handle - 1].id;
    // An unknown handle is reported once and white is returned, so the caller still has something
    // to bind. This path needs white_ to be set, hence a completed Initialize.
    ReportOnce(reportedTextures_, handle, "texture");
    return textures_[white_ - 1].id;
}

}  // namespace Platform::GL

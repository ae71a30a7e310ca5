// GlRenderTarget: an off-screen framebuffer (RGBA8 colour and 24-bit depth) to render into
// instead of the window: tests read its pixels, benchmarks draw at a fixed size, the off-screen
// camera takes the game's pictures. It may be multisampled: drawing goes into the multisampled
// buffers and Resolve averages them into plain pixels to read. Where the driver offers fewer
// samples than asked, it gets what there is; where it refuses multisampling, the target is a
// plain one (logged). Needs the GL context that was current at Create for every call, including
// the destructor.
#pragma once

#include "platform/render/gl/GlApi.h"

namespace Platform::GL {

class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // False (logged) when the driver refuses the framebuffer. `samples` of 0 or 1: none.
    bool Create(int width, int height, int samples = 0);
    void Destroy();
    // Binds it as the framebuffer that rendering goes to.
    void Bind() const;
    // Makes what was drawn readable: resolves the samples (when there are several) and binds
    // the framebuffer pixels are read from (GlRenderer::ReadPixels).
    void Resolve() const;
    static void BindDefault();
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Samples per pixel it got: 0 for a plain target.
    int Samples() const { return samples_; }

private:
    // The drawn framebuffer: `samples` per pixel (0: plain). False when it is not complete.
    bool Build(int width, int height, int samples, GLenum& status);

    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace Platform::GL

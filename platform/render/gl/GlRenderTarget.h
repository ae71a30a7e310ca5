// GlRenderTarget: an off-screen framebuffer (RGBA8 colour and 24-bit depth) to render into
// instead of the window: tests read its pixels, benchmarks draw at a fixed size. Needs the GL
// context that was current at Create for every call, including the destructor.
#pragma once

#include "platform/render/gl/GlApi.h"

namespace Platform::GL {

class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // False (logged) when the driver refuses the framebuffer.
    bool Create(int width, int height);
    void Destroy();
    // Binds it as the framebuffer that rendering goes to and pixels are read from.
    void Bind() const;
    static void BindDefault();
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Platform::GL

/*
 * Builds a framebuffer from renderbuffers and, when it is multisampled, a second one that the
 * samples are resolved into. Create tries the wanted sample count and falls back to a plain
 * target. The order of use is Create, Bind, draw, Resolve, then read the pixels. The presence of
 * resolveFbo_ is what tells a multisampled target from a plain one.
 */
#include "platform/render/gl/GlRenderTarget.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace Platform::GL {

namespace {

// Leaves the new buffer bound; 0 or 1 samples give plain storage.
GLuint Renderbuffer(GLenum format, int width, int height, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
    return id;
}

}  // namespace

GlRenderTarget::~GlRenderTarget() {
    Destroy();
}

// Reports the last status checked and leaves the default framebuffer bound. After a failure the
// objects made so far remain for the caller to Destroy.
bool GlRenderTarget::Build(int width, int height, int samples, GLenum& status) {
    color_ = Renderbuffer(GL_RGBA8, width, height, samples);
    depth_ = Renderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The resolve side has colour only, since depth is not resolved.
    if (status == GL_FRAMEBUFFER_COMPLETE && samples > 1) {
        resolveColor_ = Renderbuffer(GL_RGBA8, width, height, 0);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TakeGlError();  // a refused sample count shows in the status
    return status == GL_FRAMEBUFFER_COMPLETE;
}

bool GlRenderTarget::Create(int width, int height, int samples) {
    Destroy();
    if (width <= 0 || height <= 0)
        return false;
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, int(most));
    }
    // From here on samples is either 0 or at least 2. Asking for 8 where the driver has 4 gives 4,
    // asking for 1 gives 0.
    samples = samples > 1 ? samples : 0;
    GLenum status = 0;
    if (!Build(width, height, samples, status) && samples > 1) {
        Log::Warning("[gl] a " + std::to_string(samples) +
                     "x multisampled off-screen framebuffer is incomplete (status " +
                     std::to_string(status) + "); drawing without multisampling");
        Destroy();
        samples = 0;
        // The outcome is read from status below, which covers both attempts.
        Build(width, height, samples, status);
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[gl] off-screen framebuffer of " + std::to_string(width) + " x " +
                   std::to_string(height) + " is incomplete (status " + std::to_string(status) +
                   ")");
        Destroy();
        return false;
    }
    // Set only on success, so a failed Create leaves a size of zero.
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

// Clearing the ids makes a second call harmless, and a target that was never created makes no GL
// calls here.
void GlRenderTarget::Destroy() {
    for (GLuint* fbo : {&fbo_, &resolveFbo_}) {
        if (*fbo)
            glDeleteFramebuffers(1, fbo);
    }
    for (GLuint* rb : {&color_, &depth_, &resolveColor_}) {
        if (*rb)
            glDeleteRenderbuffers(1, rb);
    }
    fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
    width_ = height_ = samples_ = 0;
}

void GlRenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Leaves the framebuffer to read from bound for drawing too, so call Bind again before drawing
// more into a multisampled target.
void GlRenderTarget::Resolve() const {
    if (!resolveFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Resolving samples needs source and destination rectangles of the same size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
}

void GlRenderTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Platform::GL

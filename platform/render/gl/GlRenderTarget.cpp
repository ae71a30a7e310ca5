#include "platform/render/gl/GlRenderTarget.h"

#include <string>

#include "platform/core/Log.h"

namespace Platform::GL {

GlRenderTarget::~GlRenderTarget() {
    Destroy();
}

bool GlRenderTarget::Create(int width, int height) {
    Destroy();
    if (width <= 0 || height <= 0)
        return false;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[gl] off-screen framebuffer of " + std::to_string(width) + " x " +
                   std::to_string(height) + " is incomplete (status " + std::to_string(status) +
                   ")");
        Destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlRenderTarget::Destroy() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (color_)
        glDeleteRenderbuffers(1, &color_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

void GlRenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GlRenderTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Platform::GL

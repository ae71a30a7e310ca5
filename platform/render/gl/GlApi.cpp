/*
 * Reports on the current GL context, whether its driver draws on the CPU and which error is
 * pending, so a context must be current for all but the plain name test.
 */
#include "platform/render/gl/GlApi.h"

#include <string>

#include "platform/web/Browser.h"

namespace Platform::GL {

bool IsSoftwareRendererName(std::string_view name) {
    // A case-sensitive search for a part of the name, so version text around it does not matter.
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (name.find(software) != std::string_view::npos)
            return true;
    }
    return false;
}

bool IsSoftwareRasteriser() {
    // glGetString may return null, which counts as an empty name.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // In a browser GL_RENDERER names WebGL, not the driver under it.
    return IsSoftwareRendererName(std::string(name ? name : "") + " " + Web::GraphicsDriver());
}

std::string TakeGlError() {
    // Takes one error flag per call; others may still be pending.
    GLenum e = glGetError();
    switch (e) {
        case GL_NO_ERROR:
            return {};
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "GL error " + std::to_string(e);
    }
}

}  // namespace Platform::GL

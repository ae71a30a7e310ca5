// GlApi: the one include for OpenGL in the renderer (libepoxy resolves the entry points at run
// time; the web build's WebGL 2 is OpenGL ES 3.0 with its own header) and the profile the context
// was made with. Shaders are written once in the common subset
// of GLSL 3.30 core and GLSL ES 3.00; GlShader puts the right version line in front.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace Platform::GL {

enum class GlProfile { Core33, Es30 };

// True for a renderer name ("llvmpipe (LLVM 15.0.6, 256 bits)") of a driver that draws on the
// CPU: Mesa's llvmpipe, softpipe and swrast, and SwiftShader.
bool IsSoftwareRendererName(std::string_view name);
// The same for the current context's GL_RENDERER.
bool IsSoftwareRasteriser();

// The first pending GL error as text ("GL_INVALID_ENUM"), or empty when there is none. Clears it.
std::string TakeGlError();

}  // namespace Platform::GL

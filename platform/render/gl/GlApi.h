// GlApi: the one include for OpenGL in the renderer (libepoxy resolves the entry points at run
// time) and the profile the context was made with. Shaders are written once in the common subset
// of GLSL 3.30 core and GLSL ES 3.00; GlShader puts the right version line in front.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace Platform::GL {

enum class GlProfile { Core33, Es30 };

// The first pending GL error as text ("GL_INVALID_ENUM"), or empty when there is none. Clears it.
std::string TakeGlError();

}  // namespace Platform::GL

// GlShaderSources: the renderer's GLSL, written once for GLSL 3.30 core and GLSL ES 3.00 (GlShader
// adds the version line). Attribute locations are fixed: 0 position, 1 normal, 2 uv, 3..6 the
// instance's model matrix columns, 7 the instance colour, 8 the vertex colour, 9 the
// instance's surface (gloss, glow); the UI uses 0 position, 1 uv, 2 colour.
#pragma once

namespace Platform::GL::ShaderSources {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace Platform::GL::ShaderSources

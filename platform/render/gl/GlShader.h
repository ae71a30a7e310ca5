// GlShader: one linked GL program built from a vertex and a fragment source written in the common
// subset of GLSL 3.30 core and GLSL ES 3.00 (no version line; Build adds it with the default
// precision for ES). Uniform locations are looked up once and cached by name. Needs a current
// GL context for every call, including the destructor.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/MathUtil.h"
#include "platform/render/gl/GlApi.h"

namespace Platform::GL {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; on failure logs "[gl] shader NAME: ..." with the driver's message and
    // returns false (the shader stays unusable). `defines` ("#define GLOSS\n" lines) go in
    // front of both stages' sources.
    bool Build(GlProfile profile, const std::string& name, const char* vertexSource,
               const char* fragmentSource, const std::string& defines = {});
    bool Valid() const { return program_ != 0; }
    // Deletes the program now (the context is about to go).
    void Release();
    void Use() const { glUseProgram(program_); }
    GLuint Program() const { return program_; }

    // -1 when the program has no such (active) uniform.
    GLint Location(const char* name);
    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const Vector2& v);
    void Set(const char* name, const Vector3& v);
    void Set(const char* name, const Vector4& v);
    void Set(const char* name, const Color& c);
    void Set(const char* name, const Matrix4& m);

private:
    GLuint Compile(GLenum stage, const std::string& source);

    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace Platform::GL

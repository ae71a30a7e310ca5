/*
 * Turns a pair of GLSL sources into a linked program and feeds its uniforms. Build passes each
 * stage through Compile and replaces the held program only once the new one has linked. The Set
 * overloads find their uniform through Location, but glUniform calls write to the program
 * currently in use, so Use must come before them; Build does not bind what it makes.
 */
#include "platform/render/gl/GlShader.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/Log.h"

namespace Platform::GL {

namespace {

// GLSL wants the version line ahead of other code, so this text precedes the defines. ES fragment
// shaders have no default precision for floats or shadow samplers, hence the extra lines.
std::string Header(GlProfile profile) {
    if (profile == GlProfile::Es30) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

}  // namespace

GlShader::~GlShader() {
    Release();
}

void GlShader::Release() {
    if (program_)
        glDeleteProgram(program_);
    // Zeroing makes a repeated call harmless, as when the destructor follows an explicit Release.
    program_ = 0;
    locations_.clear();
}

GLuint GlShader::Compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("[gl] shader " + name_ + ": " +
                   (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlShader::Build(GlProfile profile, const std::string& name, const char* vertexSource,
                     const char* fragmentSource, const std::string& defines) {
    name_ = name;
    const std::string header = Header(profile) + defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexSource);
    // Skipped after a vertex failure, so only that stage's error is logged.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header + fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("[gl] shader " + name_ + " does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a successful link: a failed rebuild leaves the earlier program and its
    // cached locations in place.
    if (program_)
        glDeleteProgram(program_);
    program_ = program;
    // Locations belong to one linked program and may differ in the next.
    locations_.clear();
    return true;
}

GLint GlShader::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end())
        return it->second;
    GLint loc = program_ ? glGetUniformLocation(program_, name) : -1;
    // Misses are cached too; glUniform calls silently ignore -1.
    locations_.emplace(name, loc);
    return loc;
}

void GlShader::Set(const char* name, int v) {
    glUniform1i(Location(name), v);
}
void GlShader::Set(const char* name, float v) {
    glUniform1f(Location(name), v);
}
void GlShader::Set(const char* name, const Vector2& v) {
    glUniform2f(Location(name), v.x, v.y);
}
void GlShader::Set(const char* name, const Vector3& v) {
    glUniform3f(Location(name), v.x, v.y, v.z);
}
void GlShader::Set(const char* name, const Vector4& v) {
    glUniform4f(Location(name), v.x, v.y, v.z, v.w);
}
void GlShader::Set(const char* name, const Color& c) {
    glUniform4f(Location(name), c.r, c.g, c.b, c.a);
}
void GlShader::Set(const char* name, const Matrix4& m) {
    // No transpose: glm stores columns first, as GL expects.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace Platform::GL

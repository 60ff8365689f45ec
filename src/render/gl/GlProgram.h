#pragma once
// A linked GLSL program; compile and link errors throw std::runtime_error with GL's log.
#include <epoxy/gl.h>

#include <string>

namespace scmj::app::gl {

class GlProgram {
public:
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return _program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    void Use() const { glUseProgram(_program); }

private:
    GLuint _program = 0;
};

}  // namespace scmj::app::gl

#pragma once

#include "platform/render/gl/GlApi.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dw::gl {

// A shader failed to compile or link; the message carries the driver's log.
class ShaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A linked vertex + fragment program. A uniform's location is asked of the driver once and kept:
// software GL's lookup walks every uniform by name.
class ShaderProgram {
public:
    ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(_program); }
    void Set(const char* uniform, int value) const;
    void Set(const char* uniform, float value) const;
    void Set(const char* uniform, glm::vec2 value) const;
    void Set(const char* uniform, glm::vec3 value) const;
    void Set(const char* uniform, glm::vec4 value) const;
    void Set(const char* uniform, const glm::mat4& value) const;

private:
    GLint Location(const char* uniform) const;

    GLuint _program = 0;
    mutable std::vector<std::pair<std::string, GLint>> _locations;  // uniform name -> location, as asked
};

}  // namespace dw::gl

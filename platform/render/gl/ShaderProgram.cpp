/*
 * Turns GLSL text into a linked GL program and sets its uniforms by name. The constructor compiles
 * both stages and links them, and throws ShaderError with the driver's log if a step fails, so an
 * object that exists holds a linked program. Set goes through Location, which remembers each
 * answer. glUniform writes to the program in use, so Use must come before Set.
 */
#include "platform/render/gl/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace dw::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing zero and is 0 when there is no log; at least one zeroed char
    // keeps text.data() a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log goes with the shader, so it is read before the delete.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw ShaderError("shader \"" + name + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          ") does not compile: " + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    // A constructor that throws never reaches the destructor, so the finished vertex shader is
    // freed here.
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion; GL frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(_program, true);
        glDeleteProgram(_program);
        throw ShaderError("shader \"" + name + "\" does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(_program); }

GLint ShaderProgram::Location(const char* uniform) const {
    // A dozen names a program: a straight search beats hashing them.
    for (const auto& [name, location] : _locations) {
        if (name == uniform) return location;
    }
    const GLint location = glGetUniformLocation(_program, uniform);
    // A name the program does not use gives -1, kept like the rest; glUniform silently ignores it.
    _locations.emplace_back(uniform, location);
    return location;
}

void ShaderProgram::Set(const char* uniform, int value) const { glUniform1i(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, float value) const { glUniform1f(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, glm::vec2 value) const { glUniform2fv(Location(uniform), 1, glm::value_ptr(value)); }
void ShaderProgram::Set(const char* uniform, glm::vec3 value) const { glUniform3fv(Location(uniform), 1, glm::value_ptr(value)); }
void ShaderProgram::Set(const char* uniform, glm::vec4 value) const { glUniform4fv(Location(uniform), 1, glm::value_ptr(value)); }
void ShaderProgram::Set(const char* uniform, const glm::mat4& value) const {
    // GL_FALSE: glm already stores matrices by column, as GL reads them.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace dw::gl

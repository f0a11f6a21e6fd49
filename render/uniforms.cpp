// Uniform setters by name.
#include "render/uniforms.h"

#include <glm/gtc/type_ptr.hpp>

namespace {
// Gives -1 for a name that is not an active uniform of the program, and the glUniform calls ignore
// -1, so a misspelt or unused name sets nothing and raises no error.
GLint location(GLuint program, const std::string& name) {
    return glGetUniformLocation(program, name.c_str());
}
}  // namespace

// The location comes from the given program but the value goes to the current one, so program must
// be in use first; this holds for every overload here.
void setUniform(GLuint program, const std::string& name, const glm::mat4& value) {
    glUniformMatrix4fv(location(program, name), 1, GL_FALSE, glm::value_ptr(value));
}

void setUniform(GLuint program, const std::string& name, const glm::vec2& value) {
    glUniform2f(location(program, name), value.x, value.y);
}

void setUniform(GLuint program, const std::string& name, const glm::vec3& value) {
    glUniform3f(location(program, name), value.x, value.y, value.z);
}

void setUniform(GLuint program, const std::string& name, const glm::vec4& value) {
    glUniform4f(location(program, name), value.x, value.y, value.z, value.w);
}

void setUniform(GLuint program, const std::string& name, float value) {
    glUniform1f(location(program, name), value);
}

void setUniform(GLuint program, const std::string& name, int value) {
    glUniform1i(location(program, name), value);
}

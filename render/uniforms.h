// Uniform setters: every value is set by name on the given program, the location looked up each time.
#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

void setUniform(GLuint program, const std::string& name, const glm::mat4& value);
void setUniform(GLuint program, const std::string& name, const glm::vec2& value);
void setUniform(GLuint program, const std::string& name, const glm::vec3& value);
void setUniform(GLuint program, const std::string& name, const glm::vec4& value);
void setUniform(GLuint program, const std::string& name, float value);
void setUniform(GLuint program, const std::string& name, int value);

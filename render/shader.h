// GPU programs built from the GLSL files below Shaders/, and the scene programs by shading model.
#pragma once

#include "render/light_record.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <map>
#include <string>
#include <vector>

// A linked graphics program. A small value: copies name the same GL program.
struct Shader {
    GLuint program = 0;

    Shader() = default;
    // Reads, compiles and links; problems are printed on standard output and the program
    // is kept whatever happened, so the game goes on drawing what it can.
    Shader(const char* vertexPath, const char* fragmentPath);
    // The same with lines of definitions put after each source's first line (its #version), for
    // a variant of the program.
    Shader(const char* vertexPath, const char* fragmentPath, const std::string& definitions);

    // Sets "view" and "viewPos" (the eye in world space) on this program, which must be current.
    void setView(const glm::mat4& view) const;
    // Sets "lights[i]" for every record and "lightsUsed" to their count; the program must be current.
    void setLights(const std::vector<LightRecord>& lights) const;

    // The files it was built from; empty for a program built otherwise.
    std::string vertexPath, fragmentPath;
};

// The particle emitter, always built from "Shaders/particle_emitter.comp".
struct ComputeShader {
    GLuint program = 0;

    ComputeShader();
    // Builds from another file; for tests.
    explicit ComputeShader(const char* computePath);
};

// Scene programs by the Assimp shading mode of a material (4 Blinn, 3 Phong).
extern std::map<int, Shader> shadingPrograms;

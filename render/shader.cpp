// Building programs from source files, with the console reports of each failure.
#include "render/shader.h"

#include "render/uniforms.h"

#include <glm/glm.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Turns GLSL files into linked programs: each file is read whole, given definitions if there are
// some, compiled as a stage, then linked. A failure is only printed, so construction runs to its
// end and the object still holds a program name. The constructors create GL objects and therefore
// need a current context. This map is keyed by shading model; the scene pass skips items whose
// model has no entry here.
std::map<int, Shader> shadingPrograms;

namespace {

// Size of the log buffers, terminator included, so a longer driver log is cut at 511 characters.
const int infoLogSize = 512;

// A file that does not open reads as the empty source and the compiler reports it.
std::string readSource(const char* path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    file.close();
    return contents.str();
}

// A failed stage prints its text and the driver's log, then the file, which the log does not name.
GLuint compileStage(GLenum stage, const std::string& source, const char* failureText, const char* path) {
    GLuint shader = glCreateShader(stage);
    // Points into source's own buffer, which stays alive through the call below; GL copies the
    // text there. The null length array makes GL read up to the terminator.
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint success = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if (!success) {
        char log[infoLogSize] = {};
        glGetShaderInfoLog(shader, infoLogSize, nullptr, log);
        std::cout << failureText << log << std::endl;
        std::cout << "ERROR::SHADER:: \"" << path << "\" did not compile" << std::endl;
    }
    // The stage is returned even when it did not compile, so the link that follows fails and is
    // reported as well.
    return shader;
}

// A program that does not link draws nothing; say so instead of failing silently.
void reportLinkStatus(GLuint program) {
    GLint success = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &success);
    if (!success) {
        char log[infoLogSize] = {};
        glGetProgramInfoLog(program, infoLogSize, nullptr, log);
        std::cout << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log << std::endl;
    }
}

}  // namespace

Shader::Shader(const char* vertexPath, const char* fragmentPath) : Shader(vertexPath, fragmentPath, std::string()) {}

// Keeps both paths in the object, since the scene renderer builds surface variants later from the
// same files. Inside the body the two names mean the parameters, not the members.
Shader::Shader(const char* vertexPath, const char* fragmentPath, const std::string& definitions)
    : vertexPath(vertexPath), fragmentPath(fragmentPath) {
    std::string vertexSource;
    std::string fragmentSource;
    try {
        vertexSource = readSource(vertexPath);
        fragmentSource = readSource(fragmentPath);
    } catch (const std::exception&) {
        std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" << std::endl;
    }
    if (!definitions.empty()) {
        for (std::string* source : {&vertexSource, &fragmentSource}) {
            const size_t afterVersion = source->find('\n');
            // A source without a newline gets them appended at its end.
            source->insert(afterVersion == std::string::npos ? source->size() : afterVersion + 1, definitions);
        }
    }
    GLuint vertex =
        compileStage(GL_VERTEX_SHADER, vertexSource, "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n", vertexPath);
    GLuint fragment =
        compileStage(GL_FRAGMENT_SHADER, fragmentSource, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n", fragmentPath);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    reportLinkStatus(program);
    // The stages are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

void Shader::setView(const glm::mat4& view) const {
    setUniform(program, "view", view);
    // The inverse view takes the view-space origin to the eye's world position: a view that
    // translates by (0, 0, -5) gives (0, 0, 5).
    setUniform(program, "viewPos", glm::vec3(glm::inverse(view) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
}

ComputeShader::ComputeShader() : ComputeShader("Shaders/particle_emitter.comp") {}

// Follows the same path with a single stage, and takes no definitions.
ComputeShader::ComputeShader(const char* computePath) {
    std::string source;
    try {
        source = readSource(computePath);
    } catch (const std::exception&) {
        std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" << std::endl;
    }
    GLuint compute =
        compileStage(GL_COMPUTE_SHADER, source, "ERROR::SHADER::COMPUTE::COMPILATION_FAILED\n", computePath);
    program = glCreateProgram();
    glAttachShader(program, compute);
    glLinkProgram(program);
    reportLinkStatus(program);
    glDeleteShader(compute);
}

// GL error report through the driver's debug output.
#include "app/gl_debug.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

const char* const glErrorLinePrefix = "ERROR::GL:: ";

namespace {

void GLAPIENTRY reportGlError(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum /*severity*/, GLsizei length,
                              const GLchar* message, const void* /*user*/) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    std::cerr << glErrorLine(message, length) << std::endl;
}

}  // namespace

bool glDebugRequested(const char* environmentValue) {
    return environmentValue && environmentValue[0] != '\0' && std::strcmp(environmentValue, "0") != 0;
}

bool glDebugRequested() {
    return glDebugRequested(std::getenv("VORTBALL_GL_DEBUG"));
}

std::string glErrorLine(const char* message, int length) {
    std::string text = length < 0 ? std::string(message) : std::string(message, static_cast<size_t>(length));
    // Some drivers count the terminator in the length or end with line breaks.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return glErrorLinePrefix + text;
}

void enableGlErrorReport() {
    glEnable(GL_DEBUG_OUTPUT);
    // In the same call as the fault, so the line lands next to what the game printed around it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(reportGlError, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

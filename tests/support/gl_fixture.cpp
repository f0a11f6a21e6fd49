// GL test fixture.
#include "tests/support/gl_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

GLFWwindow* GLTest::window = nullptr;

namespace {

int windowWidth = 64;
int windowHeight = 64;

std::vector<std::string> pendingErrors;

void GLAPIENTRY debugCallback(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum /*severity*/, GLsizei /*length*/,
                              const GLchar* message, const void* /*user*/) {
    if (type == GL_DEBUG_TYPE_ERROR) pendingErrors.emplace_back(message);
}

}  // namespace

void GLTest::SetUpTestSuite() {
    if (window) return;
    ASSERT_TRUE(glfwInit()) << "no X display for the GL tests";
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(windowWidth, windowHeight, "gl test", nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "no OpenGL 4.3 core context";
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(debugCallback, nullptr);
}

void GLTest::requestWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

void GLTest::TearDownTestSuite() {
    // The context lives for the whole test program: GL objects never outlive it anyway.
}

void GLTest::SetUp() {
    glfwMakeContextCurrent(window);
    pendingErrors.clear();
}

void GLTest::TearDown() {
    for (const std::string& error : pendingErrors) ADD_FAILURE() << "GL error: " << error;
    pendingErrors.clear();
}

std::vector<std::string> GLTest::takeGLErrors() {
    std::vector<std::string> errors;
    errors.swap(pendingErrors);
    return errors;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortball-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previousDir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::filesystem::current_path(previousDir_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& relativePath, const std::string& contents) const {
    std::filesystem::path full = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << contents;
    return full.string();
}

std::vector<float> readTextureRgb(GLuint texture, int width, int height) {
    std::vector<float> texels(static_cast<size_t>(width) * height * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

TexelDifference compareTexels(const std::vector<float>& expected, const std::vector<float>& actual) {
    TexelDifference d;
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        d.largest = std::max(d.largest, expected[i]);
        d.worst = std::max(d.worst, std::fabs(expected[i] - actual[i]));
    }
    return d;
}

std::vector<unsigned char> readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

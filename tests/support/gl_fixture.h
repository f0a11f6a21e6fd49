// Test fixture with a real OpenGL 4.3 core context in a hidden window; any GL error fails the test.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The GL errors reported through KHR_debug since the last call; the test expects them.
    static std::vector<std::string> takeGLErrors();

    // The hidden window's size, for a test program that reads back what a frame shows;
    // effective only before the first suite of the program creates the window.
    static void requestWindowSize(int width, int height);

    static GLFWwindow* window;
};

// A fresh folder for files a test writes; the working directory moves there for the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    // The destructor removes the folder: one owner only.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the folder, creating folders as needed; returns its full path.
    std::string write(const std::string& relativePath, const std::string& contents) const;

private:
    std::string path_;
    std::string previousDir_;
};

// RGBA pixels of the bound read framebuffer, bottom row first.
std::vector<unsigned char> readPixels(int x, int y, int width, int height);

// A float texture's level 0 as RGB, bottom row first.
std::vector<float> readTextureRgb(GLuint texture, int width, int height);

// Two float images of one size: the largest value of the first, and the largest difference.
struct TexelDifference {
    float largest = 0.0f;
    float worst = 0.0f;
};
TexelDifference compareTexels(const std::vector<float>& expected, const std::vector<float>& actual);

// Start-up sequence.
#include "app/startup.h"

#include "app/fatal.h"
#include "app/launch_options.h"
#include "input/flight_controls.h"
#include "input/key_input.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>

GLFWwindow* startUp(int argc, char** argv) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    parseCommandLine(argc, argv);

    if (!glfwInit()) fatalError("ERROR: Could not init GLFW");

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    GLFWmonitor* monitor = nullptr;
    if (launchOptions.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        glfwWindowHint(GLFW_REFRESH_RATE, launchOptions.refreshRate);
    }

    // GLFW asserts on a negative size instead of failing, so such a request never reaches it.
    GLFWwindow* window = nullptr;
    if (launchOptions.windowWidth > 0 && launchOptions.windowHeight > 0) {
        window = glfwCreateWindow(launchOptions.windowWidth, launchOptions.windowHeight, windowTitle.c_str(),
                                  monitor, nullptr);
    }
    if (!window) {
        glfwTerminate();
        fatalError("ERROR: Could not open window");
    }

    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);  // the loop is not throttled

    glfwSetKeyCallback(window, keyCallback);
    glfwSetCursorPosCallback(window, cursorPosCallback);
    glfwSetScrollCallback(window, scrollCallback);
    glfwSetMouseButtonCallback(window, mouseButtonCallback);

    // Mouse look needs unbounded cursor coordinates.
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        fatalError("Failed to initialize GLEW");
    }
    // glewInit asks for the extension string the old way, which a core context rejects.
    while (glGetError() != GL_NO_ERROR) {
    }

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    glViewport(0, 0, framebufferWidth, framebufferHeight);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    return window;
}

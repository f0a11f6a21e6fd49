// Camera math.
#include "scene/camera_math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
const float degreesToRadians = 0.017453292f;
}

// t is half the view's height at distance one, so fovDegrees is the vertical angle: 55 degrees
// gives about 0.52, and a far plane at 3000 is about 1562 high above the axis.
std::vector<Plane> cameraFrustumPlanes(float fovDegrees, float aspect, float n, float f) {
    float t = std::tan(fovDegrees * degreesToRadians * 0.5f);
    float hn = 2.0f * t * n, wn = hn * aspect;
    float hf = 2.0f * t * f, wf = hf * aspect;
    glm::vec3 farTopRight(wf / 2, hf / 2, f);
    // The four side planes pass through the eye: the right edge runs along (t * aspect, 0, 1),
    // whose dot product with (1, 0, -t * aspect) is zero.
    return {
        {glm::normalize(glm::vec3(1.0f, 0.0f, -t * aspect)), farTopRight},
        {glm::normalize(glm::vec3(-1.0f, 0.0f, -t * aspect)), glm::vec3(-wf / 2, hf / 2, f)},
        {glm::normalize(glm::vec3(0.0f, 1.0f, -t)), farTopRight},
        {glm::normalize(glm::vec3(0.0f, -1.0f, -t)), glm::vec3(wf / 2, -hf / 2, f)},
        {glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(wn / 2, hn / 2, n)},
        {glm::vec3(0.0f, 0.0f, 1.0f), farTopRight},
    };
}

glm::mat4 cameraProjection(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspective(fovDegrees * degreesToRadians, aspect, nearPlane, farPlane);
}

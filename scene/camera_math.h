// The player camera's rules as plain math: view volume, mouse look limit, drag, projection.
#pragma once

#include "scene/plane.h"

#include <glm/glm.hpp>

#include <vector>

// The six planes of the view volume in the camera's own frame (eye at the origin looking
// along +z), normals of unit length pointing out: +x side, -x side, top, bottom, near, far.
std::vector<Plane> cameraFrustumPlanes(float fovDegrees, float aspect, float nearPlane, float farPlane);

// The pitch after a vertical turn of yoffset cursor units, or the old pitch when the view
// would reach straight up or down.
glm::mat4 turnPitch(const glm::mat4& pitch, float yoffset, float mouseSensitivity);

// The body's turn about its own vertical axis for a horizontal cursor move.
glm::mat4 turnYaw(const glm::mat4& transform, float xoffset, float mouseSensitivity);

// The velocity after one frame of drag; the drag matches a held key's thrust at maxSpeed.
glm::vec3 applyDrag(const glm::vec3& velocity, const glm::vec3& acceleration, float maxSpeed, float deltaTime);

// The frame's perspective projection, depth mapped to -1..1.
glm::mat4 cameraProjection(float fovDegrees, float aspect, float nearPlane, float farPlane);

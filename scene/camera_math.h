// The camera's view as plain math: its view volume and projection (its flight is game/camera_motion.h).
#pragma once

#include "core/plane.h"

#include <glm/glm.hpp>

#include <vector>

// The six planes of the view volume in the camera's own frame (eye at the origin looking
// along +z), normals of unit length pointing out: +x side, -x side, top, bottom, near, far.
std::vector<Plane> cameraFrustumPlanes(float fovDegrees, float aspect, float nearPlane, float farPlane);

// The frame's perspective projection, depth mapped to -1..1.
glm::mat4 cameraProjection(float fovDegrees, float aspect, float nearPlane, float farPlane);

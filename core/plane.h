// A plane as a normal and a point on it; the signed distance of x is dot(normal, x - point).
#pragma once

#include <glm/glm.hpp>

struct Plane {
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

inline float signedDistance(const Plane& plane, const glm::vec3& x) {
    return glm::dot(plane.normal, x) - glm::dot(plane.normal, plane.point);
}

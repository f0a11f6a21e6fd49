// The player's flight.
#include "game/camera_motion.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
const float degreesToRadians = 0.017453292f;
}

glm::mat4 turnPitch(const glm::mat4& pitch, float yoffset, float mouseSensitivity) {
    glm::mat4 candidate =
        pitch * glm::rotate(glm::mat4(1.0f), yoffset * mouseSensitivity * -degreesToRadians, glm::vec3(1, 0, 0));
    // The view must keep pointing forwards: straight up or down would flip the look-at.
    float forwardZ = (candidate * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)).z;
    // forwardZ is the cosine of the pitch angle, so the limit lies just short of 90 degrees. A
    // turn past it is dropped whole, not clamped: 15 degrees more at 80 leaves 80.
    return forwardZ >= 1e-4f ? candidate : pitch;
}

glm::mat4 turnYaw(const glm::mat4& transform, float xoffset, float mouseSensitivity) {
    return transform * glm::rotate(glm::mat4(1.0f), xoffset * mouseSensitivity * -degreesToRadians, glm::vec3(0, 1, 0));
}

glm::vec3 applyDrag(const glm::vec3& velocity, const glm::vec3& acceleration, float maxSpeed, float deltaTime) {
    // Reduces to |velocity.z| / maxSpeed: at 20 of 40 the factor is 0.5, so the drag is half the
    // thrust. maxSpeed must not be zero.
    float factor = 1.0f - (maxSpeed - std::fabs(velocity.z)) / maxSpeed;
    glm::vec3 drag = acceleration * factor * deltaTime;
    return velocity.z >= 0.0f ? velocity - drag : velocity + drag;
}

void processMouseMovement(CameraMotion& motion, float xoffset, float yoffset) {
    motion.pitch = turnPitch(motion.pitch, yoffset, motion.mouseSensitivity);
    motion.transform = turnYaw(motion.transform, xoffset, motion.mouseSensitivity);
}

void updateMotion(CameraMotion& motion, float deltaTime) {
    motion.velocity = applyDrag(motion.velocity, motion.acceleration, motion.maxSpeed, deltaTime);
    // With w = 0 the matrices turn the velocity, but their translations do not shift it.
    glm::vec3 step = glm::vec3(motion.transform * motion.pitch * glm::vec4(motion.velocity, 0.0f));
    // Saved before the move, because a hull hit in the next step puts the body back here.
    motion.previousTransform = motion.transform;
    motion.transform = glm::translate(glm::mat4(1.0f), step * deltaTime) * motion.transform;
}

glm::mat4 viewFrame(const CameraMotion& motion, const glm::mat4& parentWorld) {
    return parentWorld * motion.transform * motion.pitch;
}

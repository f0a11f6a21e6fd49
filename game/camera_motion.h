// The player's flight as plain values: a body that turns left and right, a separate pitch for
// looking up and down, a velocity along the view with thrust and drag. The scene's camera draws
// the same motion; the rules step it.
#pragma once

#include "core/launch_options.h"

#include <glm/glm.hpp>

// The player's top speed and thrust: W held flies at most this fast, and the drag matches the
// thrust there.
inline constexpr float playerTopSpeed = 40.0f;
inline constexpr float playerThrust = 15.0f;

struct CameraMotion {
    glm::mat4 transform{1.0f};          // the body: place and heading, in its parent's frame
    glm::mat4 previousTransform{1.0f};  // the body before the last move
    glm::mat4 pitch{1.0f};              // looking up or down, applied after the body
    glm::vec3 velocity{0.0f};           // along the view: z forward
    glm::vec3 acceleration{0.0f, 0.0f, playerThrust};
    float maxSpeed = playerTopSpeed;
    float mouseSensitivity = defaultMouseSensitivity;  // degrees of turn per cursor unit
};

// The pitch after a vertical turn of yoffset cursor units, or the old pitch when the view
// would reach straight up or down.
glm::mat4 turnPitch(const glm::mat4& pitch, float yoffset, float mouseSensitivity);

// The body's turn about its own vertical axis for a horizontal cursor move.
glm::mat4 turnYaw(const glm::mat4& transform, float xoffset, float mouseSensitivity);

// The velocity after one frame of drag; the drag matches a held key's thrust at maxSpeed.
glm::vec3 applyDrag(const glm::vec3& velocity, const glm::vec3& acceleration, float maxSpeed, float deltaTime);

// xoffset positive to the right, yoffset positive upwards, in cursor units.
void processMouseMovement(CameraMotion& motion, float xoffset, float yoffset);
// Drag, then deltaTime of motion along the view direction (pitch included).
void updateMotion(CameraMotion& motion, float deltaTime);
// The view's frame in the world, pitch included, for a body whose parent's world frame is given.
glm::mat4 viewFrame(const CameraMotion& motion, const glm::mat4& parentWorld);

// The player: a flying camera whose body only turns left and right; looking up and down is a separate pitch.
#pragma once

#include "core/plane.h"
#include "game/camera_motion.h"
#include "scene/scene_object.h"

#include <memory>
#include <vector>

class Camera : public SceneObject, public std::enable_shared_from_this<Camera> {
public:
    // The view volume takes the aspect of the picture it is drawn into (fitView changes it).
    explicit Camera(const glm::mat4& transform, float aspect = 4.0f / 3.0f);

    void makeActive();
    static std::shared_ptr<Camera> activeCamera();
    // No camera is active, as before the world's set-up.
    static void clearActive();

    // xoffset positive to the right, yoffset positive upwards, in cursor units.
    void processMouseMovement(float xoffset, float yoffset);
    // Drag, then one frame of motion along the view direction (pitch included).
    void update(float deltaTime);

    // Stands the body at eye (no parent), turned towards target, and pitches the view up or
    // down to it.
    void lookFrom(const glm::vec3& eye, const glm::vec3& target);

    // The flight's values, as the rules step them.
    CameraMotion motion() const;
    void setMotion(const CameraMotion& motion);

    glm::mat4 viewMatrix() const;
    glm::vec3 front() const;
    std::vector<Plane> worldFrustumPlanes() const;

    void collect(SceneRenderer& renderer, glm::mat4 parentWorld) override;
    void print(std::ostream& out) const override;

    float mouseSensitivity = defaultMouseSensitivity;
    float fov = 55.0f;
    float nearPlane = 0.05f;
    float farPlane = 3000.0f;
    glm::vec3 velocity{0.0f};
    float maxSpeed = playerTopSpeed;
    glm::vec3 acceleration{0.0f, 0.0f, playerThrust};
    glm::mat4 previousTransform{1.0f};
    std::vector<Plane> frustumPlanes;
    glm::mat4 pitch{1.0f};

    // The culling planes for a view of this width over height.
    void fitView(float aspect);

private:
    // The camera's world frame with the pitch: where the view and the held ball point.
    glm::mat4 viewFrame() const;
};

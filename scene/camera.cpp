// The player camera.
#include "scene/camera.h"

#include "scene/camera_math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
// This shared pointer owns the camera too, so an active camera stays alive outside the scene tree
// until clearActive or another makeActive.
std::shared_ptr<Camera> active;
}

Camera::Camera(const glm::mat4& transform, float aspect) : SceneObject(transform) {
    fitView(aspect);
}

// The planes are stored, not worked out per frame, so a change of fov, nearPlane or farPlane takes
// effect on culling once this runs again.
void Camera::fitView(float aspect) {
    frustumPlanes = cameraFrustumPlanes(fov, aspect, nearPlane, farPlane);
}

void Camera::makeActive() {
    // shared_from_this needs a camera already held by a shared_ptr, so this cannot be called from
    // the constructor.
    active = shared_from_this();
}

std::shared_ptr<Camera> Camera::activeCamera() {
    return active;
}

void Camera::clearActive() {
    active.reset();
}

CameraMotion Camera::motion() const {
    return {transform, previousTransform, pitch, velocity, acceleration, maxSpeed, mouseSensitivity};
}

// Must copy back the same fields motion() hands out: a field left out here would lose its step in
// update.
void Camera::setMotion(const CameraMotion& motion) {
    transform = motion.transform;
    previousTransform = motion.previousTransform;
    pitch = motion.pitch;
    velocity = motion.velocity;
    acceleration = motion.acceleration;
    maxSpeed = motion.maxSpeed;
    mouseSensitivity = motion.mouseSensitivity;
}

void Camera::processMouseMovement(float xoffset, float yoffset) {
    CameraMotion m = motion();
    ::processMouseMovement(m, xoffset, yoffset);
    setMotion(m);
}

void Camera::update(float deltaTime) {
    CameraMotion m = motion();
    updateMotion(m, deltaTime);
    setMotion(m);
}

glm::mat4 Camera::viewFrame() const {
    return ::viewFrame(motion(), parentWorldTransform());
}

// The frame looks along +z while glm's view space looks along -z; lookAt makes the turn from
// explicit directions. Their w of 0 keeps the translation out.
glm::mat4 Camera::viewMatrix() const {
    glm::vec3 eye = worldPosition();
    glm::mat4 frame = viewFrame();
    glm::vec3 forward(frame * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    glm::vec3 up(frame * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    return glm::lookAt(eye, eye + forward, up);
}

void Camera::lookFrom(const glm::vec3& eye, const glm::vec3& target) {
    const glm::vec3 forward = glm::normalize(target - eye);
    // Yaw is measured from +z towards +x: a target straight along +x gives atan2(1, 0), a quarter
    // turn. Eye and target must differ, or normalize has no direction to give.
    transform = glm::rotate(glm::translate(glm::mat4(1.0f), eye), std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0));
    // A positive turn about x tips +z downwards, hence the minus sign for a target above the eye.
    pitch = glm::rotate(glm::mat4(1.0f), -std::asin(forward.y), glm::vec3(1, 0, 0));
}

glm::vec3 Camera::front() const {
    return glm::vec3(viewFrame() * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
}

std::vector<Plane> Camera::worldFrustumPlanes() const {
    glm::mat4 frame = viewFrame();
    std::vector<Plane> planes;
    planes.reserve(frustumPlanes.size());
    for (const Plane& p : frustumPlanes) {
        // Normals are directions (w 0) and points are positions (w 1), so the translation moves
        // the points alone.
        planes.push_back({glm::vec3(frame * glm::vec4(p.normal, 0.0f)), glm::vec3(frame * glm::vec4(p.point, 1.0f))});
    }
    return planes;
}

void Camera::collect(SceneRenderer& renderer, glm::mat4 parentWorld) {
    // Children (the held ball) follow the view up and down.
    glm::mat4 world = parentWorld * transform * pitch;
    for (const auto& child : children) child->collect(renderer, world);
}

void Camera::print(std::ostream& out) const {
    out << "~Camera~\n"
        << "\n\n";
    printMatrix(out, transform * pitch);
}

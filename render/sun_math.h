// The sun's matrices and the lens-flare layout, as plain math shared by the shadow and sun passes.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <vector>

#include "render/shadow_regions.h"
#include "core/plane.h"

// An up vector perpendicular to d for a look-at along d: the component of largest magnitude
// (ties to the lower index) balances the other two.
glm::vec3 perpendicularUp(const glm::vec3& d);

// The fixed volume the shadow map covers: 400 x 400 across, 1 to 2000 deep from the sun.
glm::mat4 sunOrthoProjection();
glm::mat4 lightSpaceMatrixFor(const glm::vec3& sunPosition, const glm::vec3& sunDirection);

// The sun sprite's model matrix: centred on the sun, facing the camera, 180 x 180 units.
glm::mat4 sunSpriteModel(const glm::vec3& sunPosition, const glm::vec3& cameraPosition);

struct SunOnScreen {
    float sx = 0.0f;  // 0..1 across the screen
    float sy = 0.0f;
    float clipZ = 0.0f;
};
// Where the sprite's centre falls, from its whole product sunClip = projection * view * model.
SunOnScreen sunOnScreen(const glm::mat4& sunClip);

// Flares need the sun on screen, in front of the camera and more than 2 % of the window's
// samples visible.
bool flaresVisible(const SunOnScreen& sun, unsigned int samplesPassed, int windowWidth, int windowHeight);
// The sun's centre on the window and in front of the eye: where flares may show at all.
bool sunAheadOnScreen(const SunOnScreen& sun);

struct FlareLayout {
    float distanceFactor = 0.0f;         // grows as the sun nears the screen centre
    std::array<glm::vec2, 9> positions;  // normalised device coordinates, from near the sun outwards
};
FlareLayout layoutFlares(float sx, float sy);

// The window pixels the sun sprite covers (its quad's corners at +-1 under sunClip, the product
// projection * view * model) and, when flares may show, the nine flares' quads (0.2 across in
// normalised device units), all widened by `margin` pixels and kept inside the window. The
// whole window when the sprite crosses the eye's plane; empty when nothing falls on the window.
TexelRect sunAndFlaresRect(const glm::mat4& sunClip, int width, int height, int margin);

// True when the sphere lies entirely on the outer side of one of the planes; touching counts as inside.
bool sphereOutside(const std::vector<Plane>& planes, const glm::vec3& centre, float radius);

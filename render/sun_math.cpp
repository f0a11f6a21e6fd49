// Sun matrices, flare layout and the culling test.
#include "render/sun_math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

// Puts s in the two smaller components and s * t in the largest, with t chosen so the dot product
// with d cancels and s so the length is 1. For d = (0, -2, 1), k is 1, t is 0.5 and up is about
// (0.67, 0.33, 0.67). d must not be zero, as d[k] is the divisor.
glm::vec3 perpendicularUp(const glm::vec3& d) {
    int k = 0;
    if (std::fabs(d[1]) > std::fabs(d[k])) k = 1;
    if (std::fabs(d[2]) > std::fabs(d[k])) k = 2;
    float others = d[(k + 1) % 3] + d[(k + 2) % 3];
    float t = -others / d[k];
    float s = static_cast<float>(1.0 / std::sqrt(static_cast<double>(t * t + 2.0f)));
    glm::vec3 up(s);
    up[k] = s * t;
    return up;
}

glm::mat4 sunOrthoProjection() {
    return glm::ortho(-200.0f, 200.0f, -200.0f, 200.0f, 1.0f, 2000.0f);
}

glm::mat4 lightSpaceMatrixFor(const glm::vec3& sunPosition, const glm::vec3& sunDirection) {
    glm::mat4 view = glm::lookAt(sunPosition, sunPosition + sunDirection, perpendicularUp(sunDirection));
    return sunOrthoProjection() * view;
}

glm::mat4 sunSpriteModel(const glm::vec3& sunPosition, const glm::vec3& cameraPosition) {
    glm::vec3 up = perpendicularUp(cameraPosition - sunPosition);
    // The inverse of a view matrix looking from the sun to the camera carries the sprite's own
    // axes into the world; the scale on the right acts first, around the sprite's centre.
    glm::mat4 facing = glm::inverse(glm::lookAt(sunPosition, cameraPosition, up));
    return facing * glm::scale(glm::mat4(1.0f), glm::vec3(90.0f));
}

SunOnScreen sunOnScreen(const glm::mat4& sunClip) {
    const glm::vec4 clip = sunClip * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    SunOnScreen sun;
    sun.sx = (clip.x / clip.w + 1.0f) * 0.5f;
    sun.sy = (clip.y / clip.w + 1.0f) * 0.5f;
    // Left undivided: the division by w can bring a point behind the eye into 0..1, so
    // sunAheadOnScreen needs this value to tell it apart.
    sun.clipZ = clip.z;
    return sun;
}

bool flaresVisible(const SunOnScreen& sun, unsigned int samplesPassed, int windowWidth, int windowHeight) {
    float visibleFraction =
        static_cast<float>(samplesPassed) / static_cast<float>(static_cast<long long>(windowWidth) * windowHeight);
    return sunAheadOnScreen(sun) && visibleFraction > 0.02f;
}

bool sunAheadOnScreen(const SunOnScreen& sun) {
    return sun.sx > 0.0f && sun.sx < 1.0f && sun.sy > 0.0f && sun.sy < 1.0f && sun.clipZ > 0.1f;
}

FlareLayout layoutFlares(float sx, float sy) {
    FlareLayout layout;
    // The sun's offset from the screen centre, negated, in normalised device units.
    float dx = (0.5f - sx) * 2.0f;
    float dy = (0.5f - sy) * 2.0f;
    float dist = static_cast<float>(std::sqrt(static_cast<double>(dy * dy + dx * dx)));
    // For a sun on the window dist is at most the square root of 2, about 1.414, so the base stays
    // positive; a negative one would give NaN with this exponent.
    layout.distanceFactor = static_cast<float>(std::pow(1.42 - static_cast<double>(dist), static_cast<double>(1.7f)));
    const float step = 0.11111111f;
    for (int i = 0; i < 9; ++i) {
        float f = static_cast<float>(i + 1) * step;
        // f runs from 1/9 to 1, where the flare mirrors the sun through the screen centre. For sx
        // = 0.75, dx is -0.5: the first flare lands at x = 0.39 and the last at -0.5, the sun
        // being at 0.5.
        layout.positions[i] = glm::vec2((dx * f + sx) * 2.0f - 1.0f, (dy * f + sy) * 2.0f - 1.0f);
    }
    return layout;
}

bool sphereOutside(const std::vector<Plane>& planes, const glm::vec3& centre, float radius) {
    for (const Plane& plane : planes) {
        // Only a sphere wholly beyond a single plane is rejected, so one past a corner may still
        // be kept.
        if (signedDistance(plane, centre) - radius > 0.0f) return true;
    }
    return false;
}

TexelRect sunAndFlaresRect(const glm::mat4& sunClip, int width, int height, int margin) {
    const TexelRect window{0, 0, width, height};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto cover = [&](const glm::vec2& ndc) {
        x0 = std::min(x0, ndc.x);
        y0 = std::min(y0, ndc.y);
        x1 = std::max(x1, ndc.x);
        y1 = std::max(y1, ndc.y);
    };
    int behind = 0;
    for (const glm::vec2& corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        const glm::vec4 clip = sunClip * glm::vec4(corner, 0.0f, 1.0f);
        // Dividing by a w of zero or less gives no usable position, so such corners are only
        // counted.
        if (clip.w <= 0.0f) {
            ++behind;
        } else {
            cover(glm::vec2(clip) / clip.w);
        }
    }
    // A sprite wholly behind the eye shows nothing; one across the eye's plane may show anywhere.
    if (behind == 4) return {};
    if (behind > 0) return window;
    const SunOnScreen sun = sunOnScreen(sunClip);
    if (sunAheadOnScreen(sun)) {
        for (const glm::vec2& at : layoutFlares(sun.sx, sun.sy).positions) {
            cover(at - glm::vec2(0.2f));
            cover(at + glm::vec2(0.2f));
        }
    }
    // Pixels from normalised device units, a pixel to spare for rounding, then the margin.
    auto toPixels = [](float ndc, int size) { return (static_cast<double>(ndc) + 1.0) * 0.5 * size; };
    // Clamped as a double before the cast, since a corner with w near zero can project far outside
    // the range of int.
    auto clampTo = [](double v, int size) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(size))); };
    TexelRect rect{clampTo(std::floor(toPixels(x0, width)) - 1 - margin, width),
                   clampTo(std::floor(toPixels(y0, height)) - 1 - margin, height),
                   clampTo(std::ceil(toPixels(x1, width)) + 1 + margin, width),
                   clampTo(std::ceil(toPixels(y1, height)) + 1 + margin, height)};
    return rect.empty() ? TexelRect{} : rect;
}

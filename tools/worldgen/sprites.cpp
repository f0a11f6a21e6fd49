// The sun sprite (a glow on black, drawn additively) and the nine lens-flare sprites.
#include "worldgen/sprites.h"

#include "worldgen/image.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using glm::vec3;

// Distance from a regular hexagon's centre in units of its inner radius (flat top and bottom).
float hexDistance(float x, float y) {
    x = std::abs(x);
    y = std::abs(y);
    return std::max(y, x * 0.8660254f + y * 0.5f);
}

// The sun: a white core in a warm glow with faint rays, black at the quad's edge so the
// additive draw leaves no square.
Image sun() {
    Image img(256, 256, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 128.0f) / 128.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 128.0f) / 128.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            const vec3 core = vec3(1.0f, 0.98f, 0.92f) * smoothstep(0.15f, 0.09f, r);
            const vec3 glow = vec3(1.0f, 0.85f, 0.55f) * std::exp(-(r / 0.26f) * (r / 0.26f));
            const vec3 halo = vec3(1.0f, 0.6f, 0.3f) * 0.25f * std::exp(-(r / 0.6f) * (r / 0.6f));
            const vec3 rays = vec3(1.0f, 0.9f, 0.7f) * 0.3f * std::pow(std::abs(std::cos(3.0f * angle)), 40.0f) *
                              std::exp(-r / 0.35f);
            const float fade = smoothstep(1.0f, 0.8f, r);
            img.at(x, y) = glm::vec4((core + glow + halo + rays) * fade, 1.0f);
        }
    }
    return img;
}

// A flare: coverage a(x, y) in [0, 1] over [-1, 1]², tinted; colour premultiplied so that
// transparent texels are black, as an additive draw needs.
Image flare(const vec3& tint, float strength, const std::function<vec3(float, float)>& coverage) {
    Image img(128, 128, true);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float px = (static_cast<float>(x) + 0.5f - 64.0f) / 64.0f;
            const float py = (static_cast<float>(y) + 0.5f - 64.0f) / 64.0f;
            const vec3 a = glm::clamp(coverage(px, py), vec3(0.0f), vec3(1.0f)) * strength;
            const float alpha = std::max({a.r, a.g, a.b});
            img.at(x, y) = glm::vec4(tint * a, alpha);
        }
    }
    return img;
}

vec3 same(float a) {
    return vec3(a);
}

float radius(float x, float y) {
    return std::sqrt(x * x + y * y);
}

}  // namespace

bool writeSprites(const std::string& runDir) {
    const std::string dir = runDir + "/myTex/";
    bool ok = writePng(dir + "sun1.png", sun());
    const Image flares[kFlareCount] = {
        // soft warm disc
        flare({1.0f, 0.6f, 0.25f}, 0.55f,
              [](float x, float y) { return same(smoothstep(0.95f, 0.25f, radius(x, y))); }),
        // teal ring
        flare({0.3f, 0.9f, 0.8f}, 0.6f,
              [](float x, float y) { return same(smoothstep(0.09f, 0.0f, std::abs(radius(x, y) - 0.72f))); }),
        // violet hexagon, brighter towards its rim
        flare({0.6f, 0.4f, 1.0f}, 0.45f,
              [](float x, float y) {
                  const float d = hexDistance(x, y);
                  return same(smoothstep(0.84f, 0.78f, d) * (0.55f + 0.45f * d));
              }),
        // small bright yellow disc
        flare({1.0f, 0.95f, 0.6f}, 0.8f, [](float x, float y) { return same(smoothstep(0.36f, 0.18f, radius(x, y))); }),
        // green hexagon outline with a faint fill
        flare({0.4f, 1.0f, 0.45f}, 0.55f,
              [](float x, float y) {
                  const float d = hexDistance(x, y);
                  return same(smoothstep(0.07f, 0.0f, std::abs(d - 0.72f)) + 0.15f * smoothstep(0.75f, 0.7f, d));
              }),
        // large faint blue disc
        flare({0.35f, 0.55f, 1.0f}, 0.4f, [](float x, float y) { return same(smoothstep(1.0f, 0.0f, radius(x, y))); }),
        // thin magenta ring
        flare({1.0f, 0.4f, 0.8f}, 0.7f,
              [](float x, float y) { return same(smoothstep(0.035f, 0.0f, std::abs(radius(x, y) - 0.85f))); }),
        // soft orange hexagon
        flare({1.0f, 0.45f, 0.2f}, 0.45f,
              [](float x, float y) { return same(smoothstep(0.86f, 0.4f, hexDistance(x, y))); }),
        // halo with a rainbow edge: red outside, blue inside
        flare({1.0f, 1.0f, 1.0f}, 0.5f,
              [](float x, float y) {
                  const float r = radius(x, y);
                  return vec3(smoothstep(0.07f, 0.0f, std::abs(r - 0.86f)), smoothstep(0.07f, 0.0f, std::abs(r - 0.8f)),
                              smoothstep(0.07f, 0.0f, std::abs(r - 0.74f)));
              }),
    };
    for (int i = 0; i < kFlareCount; ++i) {
        ok = writePng(dir + "flare" + std::to_string(i) + ".png", flares[i]) && ok;
    }
    return ok;
}

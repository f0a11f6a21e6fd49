// The desktop icon: the ball flying through a goal ring, on a transparent background.
#include "worldgen/icon.h"

#include "worldgen/image.h"

#include <algorithm>
#include <cmath>

namespace {

using glm::vec3;
using glm::vec4;

const int kSize = 128;
const int kSamples = 4;  // per axis: 16 samples a pixel smooth the edges

// An upright goal ring seen from the side, the ball halfway through it, flying right.
const glm::vec2 kRingCentre(62.0f, 64.0f);
const glm::vec2 kRingRadii(24.0f, 56.0f);
const float kRingHalfWidth = 0.12f;  // in units of the ellipse's own radius
const glm::vec2 kBallCentre(76.0f, 64.0f);
const float kBallRadius = 26.0f;

// Source-over of a straight-alpha colour onto a premultiplied one.
vec4 over(const vec4& top, const vec4& below) {
    return vec4(vec3(top) * top.a + vec3(below) * (1.0f - top.a), top.a + below.a * (1.0f - top.a));
}

// The gold ring, lit from above; `front` picks the half nearer the viewer (the left half).
vec4 ring(float x, float y, bool front) {
    const float ex = (x - kRingCentre.x) / kRingRadii.x;
    const float ey = (y - kRingCentre.y) / kRingRadii.y;
    const float d = std::sqrt(ex * ex + ey * ey);
    if (std::abs(d - 1.0f) > kRingHalfWidth || (ex < 0.0f) != front) return vec4(0.0f);
    const float across = (d - 1.0f) / kRingHalfWidth;  // -1 inner edge .. 1 outer edge
    const float light = 0.6f + 0.4f * std::sqrt(std::max(0.0f, 1.0f - across * across)) - 0.25f * ey;
    return vec4(vec3(1.0f, 0.76f, 0.2f) * light, 1.0f);
}

// Three speed lines trailing the ball, fading towards the left.
vec4 trail(float x, float y) {
    const float rows[3] = {kBallCentre.y - 14.0f, kBallCentre.y, kBallCentre.y + 14.0f};
    const float lengths[3] = {34.0f, 52.0f, 34.0f};
    for (int i = 0; i < 3; ++i) {
        const float along = (kBallCentre.x - x) / lengths[i];  // 0 at the ball's centre, 1 at the tail
        if (along < 0.0f || along > 1.0f || std::abs(y - rows[i]) > 2.2f) continue;
        return vec4(1.0f, 1.0f, 1.0f, 0.8f * (1.0f - along));
    }
    return vec4(0.0f);
}

// The ball: orange with two white seams, a soft light from the upper left and a highlight.
vec4 ball(float x, float y) {
    const float nx = (x - kBallCentre.x) / kBallRadius;
    const float ny = (y - kBallCentre.y) / kBallRadius;
    const float r2 = nx * nx + ny * ny;
    if (r2 > 1.0f) return vec4(0.0f);
    const vec3 n(nx, -ny, std::sqrt(1.0f - r2));  // y up, towards the viewer
    const vec3 light = glm::normalize(vec3(-0.5f, 0.6f, 0.65f));
    const bool seam = std::abs(glm::dot(n, glm::normalize(vec3(0.8f, 0.6f, 0.0f)))) < 0.09f ||
                      std::abs(glm::dot(n, glm::normalize(vec3(-0.3f, 0.4f, 0.87f)))) < 0.09f;
    const vec3 base = seam ? vec3(0.95f, 0.95f, 0.9f) : vec3(1.0f, 0.45f, 0.1f);
    const float diffuse = std::max(0.0f, glm::dot(n, light));
    const vec3 halfway = glm::normalize(light + vec3(0.0f, 0.0f, 1.0f));
    const float highlight = std::pow(std::max(0.0f, glm::dot(n, halfway)), 40.0f);
    return vec4(base * (0.25f + 0.75f * diffuse) + vec3(highlight * 0.7f), 1.0f);
}

// Back of the ring, the trail, the ball through the ring, front of the ring.
vec4 scene(float x, float y) {
    vec4 colour(0.0f);
    colour = over(ring(x, y, false), colour);
    colour = over(trail(x, y), colour);
    colour = over(ball(x, y), colour);
    colour = over(ring(x, y, true), colour);
    return colour;
}

}  // namespace

bool writeIcon(const std::string& path) {
    Image image(kSize, kSize, true);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            vec4 sum(0.0f);
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    sum += scene(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                 static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
                }
            }
            sum /= static_cast<float>(kSamples * kSamples);
            image.at(px, py) = sum.a > 0.0f ? vec4(vec3(sum) / sum.a, sum.a) : vec4(0.0f);
        }
    }
    return writePng(path, image);
}

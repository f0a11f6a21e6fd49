// Where a kept shadow map must be drawn again: the texels under what moved since the last frame.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

// Texels [x0, x1) x [y0, y1) of the map; empty when x0 >= x1 or y0 >= y1.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const TexelRect& other) const {
        return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
    }
};

bool overlaps(const TexelRect& a, const TexelRect& b);
TexelRect boundingRect(const TexelRect& a, const TexelRect& b);

// One draw into the map: the same geometry with the same matrix lands on the same texels.
struct ShadowCaster {
    std::uint32_t vao = 0;
    std::uint32_t indexCount = 0;
    glm::mat4 model{1.0f};
    TexelRect footprint;  // every texel the draw can touch

    bool sameDraw(const ShadowCaster& other) const {
        return vao == other.vao && indexCount == other.indexCount && model == other.model;
    }
};

// The largest factor by which the matrix stretches a length: a sphere of radius r in the model's
// space fits in one of radius r times this in the world.
float largestScale(const glm::mat4& model);

// The texels a world-space sphere can cover in a map of size x size texels under an orthographic
// light-space matrix, with a texel to spare on each side, clipped to the map.
TexelRect sphereFootprint(const glm::mat4& lightSpace, const glm::vec3& centre, float radius, int size);

// The footprints of the draws that are not in both lists (a moved draw is in each list with its
// own matrix), for draws that repeat counted as often as they occur.
std::vector<TexelRect> changedFootprints(const std::vector<ShadowCaster>& before, const std::vector<ShadowCaster>& now);

// Merges the rectangles into fewer that cover them: two become their bounding rectangle when it
// is no more than `passTexels` larger than the two together, since each rectangle left costs one
// more pass over every caster that reaches it. Empty rectangles are dropped.
std::vector<TexelRect> mergeRegions(std::vector<TexelRect> rects, long long passTexels);

// Footprints of shadow casters in the map and the regions a kept map redraws.
#include "render/shadow_regions.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

bool overlaps(const TexelRect& a, const TexelRect& b) {
    return !a.empty() && !b.empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TexelRect boundingRect(const TexelRect& a, const TexelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

float largestScale(const glm::mat4& model) {
    // With orthogonal columns (rotations and scales along the axes) the longest column is the
    // stretch; a sheared matrix may stretch more, but never more than its Frobenius norm.
    const glm::mat3 m(model);
    float longest = 0.0f, sum = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float squared = glm::dot(m[c], m[c]);
        longest = std::max(longest, squared);
        sum += squared;
    }
    const float tolerance = 1e-5f * sum;
    const bool orthogonal = std::fabs(glm::dot(m[0], m[1])) <= tolerance &&
                            std::fabs(glm::dot(m[1], m[2])) <= tolerance &&
                            std::fabs(glm::dot(m[0], m[2])) <= tolerance;
    return std::sqrt(orthogonal ? longest : sum) * 1.0001f;
}

TexelRect sphereFootprint(const glm::mat4& lightSpace, const glm::vec3& centre, float radius, int size) {
    const glm::vec4 c = lightSpace * glm::vec4(centre, 1.0f);
    // Along each axis the sphere spans the row's dot product with its centre plus or minus the
    // radius times the row's length (the matrix is affine: an orthographic projection).
    const glm::vec3 rowX(lightSpace[0][0], lightSpace[1][0], lightSpace[2][0]);
    const glm::vec3 rowY(lightSpace[0][1], lightSpace[1][1], lightSpace[2][1]);
    const float half = 0.5f * static_cast<float>(size);
    auto span = [&](float ndc, const glm::vec3& row, int& low, int& high) {
        const double reach = static_cast<double>(radius) * glm::length(row);
        const double from = (ndc - reach + 1.0) * half;
        const double to = (ndc + reach + 1.0) * half;
        // A texel is drawn when its centre is covered: everything lies within the floor and the
        // ceiling of the span; one more texel each side absorbs rounding in the vertex stage.
        low = static_cast<int>(std::clamp(std::floor(from) - 1.0, 0.0, static_cast<double>(size)));
        high = static_cast<int>(std::clamp(std::ceil(to) + 1.0, 0.0, static_cast<double>(size)));
    };
    TexelRect rect;
    span(c.x, rowX, rect.x0, rect.x1);
    span(c.y, rowY, rect.y0, rect.y1);
    return rect;
}

std::vector<TexelRect> changedFootprints(const std::vector<ShadowCaster>& before,
                                         const std::vector<ShadowCaster>& now) {
    std::vector<bool> matched(before.size(), false);
    std::vector<TexelRect> changed;
    for (const ShadowCaster& caster : now) {
        bool found = false;
        for (size_t i = 0; i < before.size() && !found; ++i) {
            if (!matched[i] && before[i].sameDraw(caster)) {
                matched[i] = true;
                found = true;
            }
        }
        if (!found) changed.push_back(caster.footprint);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (!matched[i]) changed.push_back(before[i].footprint);
    }
    return changed;
}

std::vector<TexelRect> mergeRegions(std::vector<TexelRect> rects, long long passTexels) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const TexelRect& r) { return r.empty(); }), rects.end());
    // Merge the cheapest pair until no pair pays; a handful of rectangles, so quadratic is fine.
    for (;;) {
        long long bestGrowth = 0;
        size_t bestA = 0, bestB = 0;
        bool found = false;
        for (size_t a = 0; a < rects.size(); ++a) {
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const long long growth = boundingRect(rects[a], rects[b]).area() - rects[a].area() - rects[b].area();
                if (growth <= passTexels && (!found || growth < bestGrowth)) {
                    found = true;
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        if (!found) return rects;
        rects[bestA] = boundingRect(rects[bestA], rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

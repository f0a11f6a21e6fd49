// Collision hulls: the inside test, the contact normal and a path through a hull.
#include "game/collision_hull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const float sameDirection = 0.9999f;
const float farthestContact = 1000000.0f;

}  // namespace

glm::vec3 CollisionHull::toHullSpace(const glm::vec3& p) const {
    return toHullSpace(p, transform);
}

namespace {

// A cached inverse serves only the very matrix it was made of: bits, not values, as -0 and 0 are
// equal values whose inverses may differ in bits (and one compare is cheaper than sixteen).
bool sameBits(const glm::mat4& a, const glm::mat4& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

}  // namespace

const glm::mat4& CollisionHull::inverseOf(const glm::mat4& m, Inverse& cache) {
    if (!sameBits(cache.of, m)) {
        cache.of = m;
        cache.inverse = glm::inverse(m);
    }
    return cache.inverse;
}

const glm::mat4& CollisionHull::placementInverseOf(const glm::mat4& m) const {
    for (const Inverse& kept : placementInverses_) {
        if (sameBits(kept.of, m)) return kept.inverse;
    }
    Inverse& replaced = placementInverses_[placementNext_];
    placementNext_ = 1 - placementNext_;
    return inverseOf(m, replaced);
}

glm::vec3 CollisionHull::toHullSpace(const glm::vec3& p, const glm::mat4& placement) const {
    glm::vec3 a(inverseOf(rootTransform, rootInverse_) * glm::vec4(p, 1.0f));
    return glm::vec3(placementInverseOf(placement) * glm::vec4(a, 1.0f));
}

bool CollisionHull::contains(const glm::vec3& p, float margin) const {
    const glm::vec3 q = toHullSpace(p);
    for (const Plane& plane : planes) {
        if (signedDistance(plane, q) - margin > 0.0f) return false;
    }
    return true;
}

glm::vec3 CollisionHull::contactNormal(const glm::vec3& p) const {
    const glm::vec3 q = toHullSpace(p);
    float best = farthestContact;
    glm::vec3 chosen(0.0f);
    for (const Plane& plane : planes) {
        const float distance = std::fabs(signedDistance(plane, q));
        if (distance < best) {  // strictly: on a tie the earlier plane wins
            best = distance;
            chosen = plane.normal;
        }
    }
    return glm::vec3(rootTransform * transform * glm::vec4(chosen, 0.0f));
}

bool CollisionHull::crossedBy(const glm::vec3& from, const glm::vec3& to, float margin, glm::vec3& entryNormal,
                              const glm::mat4* transformAtFrom) const {
    // Clips the path against each face's half-space in hull units (the matrices are affine, so
    // the path stays straight there); what is left of [0, 1] lies inside them all.
    const glm::vec3 a = toHullSpace(from, transformAtFrom ? *transformAtFrom : transform);
    const glm::vec3 b = toHullSpace(to);
    float enter = 0.0f, leave = 1.0f;
    const Plane* entered = nullptr;
    for (const Plane& plane : planes) {
        const float da = signedDistance(plane, a) - margin;
        const float db = signedDistance(plane, b) - margin;
        if (da > 0.0f && db > 0.0f) return false;
        if (da > 0.0f) {
            const float t = da / (da - db);
            if (t > enter) {
                enter = t;
                entered = &plane;
            }
        } else if (db > 0.0f) {
            leave = std::min(leave, da / (da - db));
        }
        if (enter > leave) return false;
    }
    entryNormal = entered ? glm::vec3(rootTransform * transform * glm::vec4(entered->normal, 0.0f)) : contactNormal(to);
    return true;
}

void addMeshPlanes(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                   std::vector<Plane>& planes) {
    std::vector<Plane> kept;
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i) {
        bool seen = false;
        for (const Plane& k : kept) {
            if (glm::dot(k.normal, normals[i]) > sameDirection) {
                seen = true;
                break;
            }
        }
        if (!seen) kept.push_back({normals[i], positions[i]});
    }
    planes.insert(planes.end(), kept.begin(), kept.end());
}

// Convex collision volumes: a point inside a set of planes, and the face nearest a point.
#pragma once

#include "core/plane.h"

#include <glm/glm.hpp>

#include <vector>

// A convex solid as its bounding planes (outward normals) in its own mesh coordinates, placed
// in the world by rootTransform x transform.
struct CollisionHull {
    glm::mat4 transform{1.0f};      // the model node's; rewritten each frame for hulls that follow moving parts
    glm::mat4 rootTransform{1.0f};  // the model file's root node's
    std::vector<Plane> planes;

    // Whether the world point lies inside, or at most margin outside every face; distances
    // and margin are in the hull's own units. A hull without planes contains every point.
    bool contains(const glm::vec3& p, float margin) const;
    // The world-space normal of the face whose plane is nearest the world point, as the
    // hull's matrices turn it (not renormalised), or zero when no plane lies within 1000000.
    glm::vec3 contactNormal(const glm::vec3& p) const;
    // Whether the straight path between two world points comes within margin of the inside
    // anywhere. If it does, entryNormal is the world normal (turned as by contactNormal) of the
    // face the path entered through, or contactNormal(to) when from already lies within margin.
    // A hull that moved along the path gives the transform it had at `from`: the path is then
    // taken relative to the hull, from where `from` was on it to where `to` is.
    bool crossedBy(const glm::vec3& from, const glm::vec3& to, float margin, glm::vec3& entryNormal,
                   const glm::mat4* transformAtFrom = nullptr) const;

private:
    glm::vec3 toHullSpace(const glm::vec3& p) const;
    glm::vec3 toHullSpace(const glm::vec3& p, const glm::mat4& placement) const;
    // The inverses of the last matrices asked for: most hulls never move, and every test of
    // every step would otherwise invert the same two matrices again.
    struct Inverse {
        glm::mat4 of{1.0f};
        glm::mat4 inverse{1.0f};
    };
    static const glm::mat4& inverseOf(const glm::mat4& m, Inverse& cache);
    // A turning hull's path is tested between its placements at a step's start and end, so
    // its last two placements are kept: each step then inverts one new matrix.
    const glm::mat4& placementInverseOf(const glm::mat4& m) const;
    mutable Inverse rootInverse_;
    mutable Inverse placementInverses_[2];
    mutable int placementNext_ = 0;
};

// The planes of a flat-shaded convex mesh, appended to planes: one per face direction (a
// normal within dot 0.9999 of a kept one is the same direction), through the first vertex
// that carries it. Normals are taken as stored.
void addMeshPlanes(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                   std::vector<Plane>& planes);

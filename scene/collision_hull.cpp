// Collision hulls: loading from model files, the inside test and the contact normal.
#include "scene/collision_hull.h"

#include "assets/model_import.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Compared with the dot product of two unit normals: directions less than about 0.8 degrees apart
// count as one.
const float sameDirection = 0.9999f;
const float farthestContact = 1000000.0f;

// Borrows the importer's scene and the caller's path, so it must not outlive the load that made
// it.
struct HullFile {
    const aiScene* scene = nullptr;
    glm::mat4 root;
    const std::string& path;
};

// Depth first, children in the file's order; every hull gets the file root's matrix itself.
void visitNode(const aiNode* node, const HullFile& file, std::vector<CollisionHull>& out, std::size_t& added) {
    // One hull per mesh, each with its own mesh's planes only: the planes of two meshes together
    // would bound the intersection of both solids.
    for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        // Nodes hold indices into the scene's mesh list; a mesh named by two nodes gives two
        // hulls, placed by their own nodes.
        const aiMesh* mesh = file.scene->mMeshes[node->mMeshes[i]];
        if (!mesh->HasNormals()) {
            std::cerr << "ERROR::HULLS:: mesh \"" << mesh->mName.C_Str() << "\" in \"" << file.path
                      << "\" has no normals and gives no hull" << std::endl;
            continue;
        }
        std::vector<glm::vec3> positions(mesh->mNumVertices), normals(mesh->mNumVertices);
        for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
            positions[v] = glm::vec3(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
            normals[v] = glm::vec3(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
        }
        CollisionHull hull;
        hull.transform = toGlm(node->mTransformation);
        hull.rootTransform = file.root;
        addMeshPlanes(positions, normals, hull.planes);
        out.push_back(std::move(hull));
        ++added;
    }
    for (unsigned int i = 0; i < node->mNumChildren; ++i) visitNode(node->mChildren[i], file, out, added);
}

}  // namespace

glm::vec3 CollisionHull::toHullSpace(const glm::vec3& p) const {
    return toHullSpace(p, transform);
}

// Inverts again only when the matrix differs from the one last seen in this cache. The const
// queries write these caches, so one hull must not be queried from two threads at once. The
// returned reference shows the new inverse after the next change.
const glm::mat4& CollisionHull::inverseOf(const glm::mat4& m, Inverse& cache) {
    if (cache.of != m) {
        cache.of = m;
        cache.inverse = glm::inverse(m);
    }
    return cache.inverse;
}

// A hull point reaches the world through placement first and rootTransform second, so the way back
// undoes rootTransform first.
glm::vec3 CollisionHull::toHullSpace(const glm::vec3& p, const glm::mat4& placement) const {
    glm::vec3 a(inverseOf(rootTransform, rootInverse_) * glm::vec4(p, 1.0f));
    return glm::vec3(inverseOf(placement, placementInverse_) * glm::vec4(a, 1.0f));
}

// The margin is in hull units and moves every face outwards: with 0.5, a point 0.5 outside a face
// still counts as inside and one at 0.6 does not. A hull without planes contains every point.
bool CollisionHull::contains(const glm::vec3& p, float margin) const {
    const glm::vec3 q = toHullSpace(p);
    for (const Plane& plane : planes) {
        if (signedDistance(plane, q) - margin > 0.0f) return false;
    }
    return true;
}

// Picks the face whose plane is nearest to the point, on either side of it. With no plane nearer
// than farthestContact the result is the zero vector.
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
    // Turned to world space without being normalized again, so a scale in the matrices shows in
    // its length.
    return glm::vec3(rootTransform * transform * glm::vec4(chosen, 0.0f));
}

bool CollisionHull::crossedBy(const glm::vec3& from, const glm::vec3& to, float margin, glm::vec3& entryNormal,
                              const glm::mat4* transformAtFrom) const {
    // Clips the path against each face's half-space in hull units (the matrices are affine, so
    // the path stays straight there); what is left of [0, 1] lies inside them all.
    const glm::vec3 a = toHullSpace(from, transformAtFrom ? *transformAtFrom : transform);
    // The end point uses the present placement while the start may use an earlier one, so the path
    // is the motion relative to a hull that moves as well.
    const glm::vec3 b = toHullSpace(to);
    // For faces at x = 1 and x = -1, margin 0, and a path from x = 4 to x = -4, the first gives
    // enter = 3 / 8 and the second leave = 5 / 8. The path crosses although both ends are outside.
    float enter = 0.0f, leave = 1.0f;
    const Plane* entered = nullptr;
    for (const Plane& plane : planes) {
        const float da = signedDistance(plane, a) - margin;
        const float db = signedDistance(plane, b) - margin;
        // Both ends lie outside the same face, so the straight path between them cannot come
        // inside it.
        if (da > 0.0f && db > 0.0f) return false;
        if (da > 0.0f) {
            // The ends are on different sides here, so da - db is above zero; in the branch below
            // it is under zero. Neither division can be by zero.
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
    // Without an entered face the path began inside, and the face nearest its end gives the
    // normal. entryNormal is written only when the result is true.
    entryNormal = entered ? glm::vec3(rootTransform * transform * glm::vec4(entered->normal, 0.0f)) : contactNormal(to);
    return true;
}

// Keeps the first vertex of each distinct normal direction as a plane. That suits a convex solid,
// which has one face per outward direction; of two parallel faces with the same normal, the later
// is dropped. Planes already in the output are not compared.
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

// Appends to out and returns how many hulls this file added; 0 stands for a failed read as well as
// a file with no usable mesh. The importer owns the scene, so the hulls copy what they need before
// it goes.
std::size_t loadCollisionHulls(const std::string& path, std::vector<CollisionHull>& out) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.c_str(), aiProcess_Triangulate | aiProcess_FlipUVs);
    if (!scene || !scene->mRootNode) {
        // Assimp's reason alone does not always say which file it was reading.
        std::cerr << "ERROR::ASSIMP:: " << path << ": " << importer.GetErrorString() << std::endl;
        return 0;
    }
    std::size_t added = 0;
    HullFile file{scene, toGlm(scene->mRootNode->mTransformation), path};
    visitNode(scene->mRootNode, file, out, added);
    return added;
}

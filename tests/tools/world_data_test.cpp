// Reads the generated world data back as the game would: models, hulls, goal markers, images, fonts, sounds,
// determinism.
#include "game/game_rules.h"
#include "app/world.h"
#include "assets/model_import.h"
#include "audio/sound_catalog.h"
#include "audio/sound_file.h"
#include "game/game_state.h"
#include "render/sun_math.h"
#include "scene/camera.h"
#include "check/world_data.h"
#include "tests/support/process.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The run folder, which the relative paths in these tests start from.
const std::string kRun = VORTBALL_RUN_DIR;
const std::string kStadiumDir = "_3D/vortballStadium/";
// Triangulating is what lets the tests below demand three indices per face.
const unsigned kImportFlags = aiProcess_Triangulate | aiProcess_FlipUVs;

// The respawn cube reaches this far from the spawn point along each axis.
const float kSpawnSpread = respawnSpread / 2.0f;

// How far the sun sprite reaches from its centre: its corner, wherever the camera is.
float sunSpriteReach() {
    // With w = 0 the matrix's translation drops out, so this is the corner's offset from the
    // sprite's centre and not its place in the world.
    return glm::length(
        glm::vec3(sunSpriteModel(sunWorldPosition, cameraStartPosition) * glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)));
}

// The shadow pass's light-space matrix for the game's sun, which shines at the world origin.
glm::mat4 lightSpace() {
    return lightSpaceMatrixFor(sunWorldPosition, glm::normalize(-sunWorldPosition));
}

// The importer owns the scene, so the scene and every mesh or node pointer taken from it are valid
// as long as this Model lives. Holding the importer by unique_ptr lets a Model be moved without
// the scene moving.
struct Model {
    std::unique_ptr<Assimp::Importer> importer = std::make_unique<Assimp::Importer>();
    const aiScene* scene = nullptr;
};

Model load(const std::string& relative) {
    Model m;
    // ReadFile returns null on failure, and the reason stays with the importer; callers check
    // scene before they use it.
    m.scene = m.importer->ReadFile(kRun + "/" + relative, kImportFlags);
    return m;
}

glm::vec3 vec(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}

// w = 1 makes the translation count, as a position needs; directions are transformed with w = 0
// instead, as in hitBy.
glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Compares element by element, so the tolerance bounds the scale entries and the translation
// entries alike.
bool nearlyEqual(const glm::mat4& a, const glm::mat4& b, float tolerance) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::abs(a[c][r] - b[c][r]) > tolerance) return false;
        }
    }
    return true;
}

// Visits every node with its world matrix (root included).
void forEachNode(const aiNode* node, const glm::mat4& parent,
                 const std::function<void(const aiNode*, const glm::mat4&)>& visit) {
    // The parent stands on the left: a vertex passes through its own node's matrix first and the
    // root's last.
    const glm::mat4 world = parent * toGlm(node->mTransformation);
    visit(node, world);
    for (unsigned i = 0; i < node->mNumChildren; ++i) forEachNode(node->mChildren[i], world, visit);
}

// A mesh that several nodes use yields its vertices once per node, each time with that node's
// matrix. The scene must have been loaded, since its root is read at once.
std::vector<glm::vec3> worldVertices(const aiScene* scene) {
    std::vector<glm::vec3> out;
    forEachNode(scene->mRootNode, glm::mat4(1.0f), [&](const aiNode* node, const glm::mat4& world) {
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) out.push_back(apply(world, vec(mesh->mVertices[v])));
        }
    });
    return out;
}

// ---- Hulls, loaded by the game ----

// A bounds file as the game loads it, with each hull's mesh and node name beside it for the
// messages: the game makes one hull per mesh, depth first.
struct Bounds {
    Model model;
    std::vector<CollisionHull> hulls;
    std::vector<const aiMesh*> meshes;
    std::vector<std::string> names;
};

// The file is read twice, by load() for the names and meshes and by the game's loader for the
// hulls. Index h means the same hull in all three lists because both walks go depth first, mesh by
// mesh. When the import fails the lists stay empty, which the tests check before they index them.
Bounds loadBounds(const std::string& relative) {
    Bounds bounds;
    bounds.model = load(relative);
    if (!bounds.model.scene) return bounds;
    loadCollisionHulls(kRun + "/" + relative, bounds.hulls);
    forEachNode(bounds.model.scene->mRootNode, glm::mat4(1.0f), [&](const aiNode* node, const glm::mat4&) {
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            bounds.meshes.push_back(bounds.model.scene->mMeshes[node->mMeshes[i]]);
            bounds.names.push_back(node->mName.C_Str());
        }
    });
    return bounds;
}

// Takes a point from the hull's own space to the world: the hull's transform first, the file's
// root after it.
glm::mat4 placement(const CollisionHull& hull) {
    return hull.rootTransform * hull.transform;
}

// Whether some point of the axis-aligned world box lies inside or within margin of the hull:
// the box and the grown hull are convex, so they meet exactly when three of their bounding
// planes cross in a point that satisfies all of them.
bool touchesBox(const CollisionHull& hull, const glm::vec3& lo, const glm::vec3& hi, float margin) {
    const glm::mat4 toHull = glm::inverse(placement(hull));
    std::vector<glm::vec4> rows;  // row . (x, 1) <= 0 inside, x in world space
    // Two rows per axis: x - hi <= 0 for the upper face and lo - x <= 0 for the lower one. For a
    // box from 2 to 5 along x these are (1, 0, 0, -5) and (-1, 0, 0, 2).
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec4 up(0.0f), down(0.0f);
        up[axis] = 1.0f;
        up.w = -hi[axis];
        down[axis] = -1.0f;
        down.w = lo[axis];
        rows.push_back(up);
        rows.push_back(down);
    }
    for (const Plane& plane : hull.planes) {
        // The plane n . (x - p) <= margin, written as a row: the normal, and -n . p - margin as
        // its w. The margin is thus a distance in the hull's own space, before the root's scale.
        const glm::vec4 local(plane.normal, -glm::dot(plane.normal, plane.point) - margin);
        // row . (toHull * x) equals (transpose(toHull) * row) . x, so the transposed matrix brings
        // the plane into world space without moving any point.
        rows.push_back(glm::transpose(toHull) * local);
    }
    // Takes each set of three planes once. A hull of six planes makes twelve rows and so 220 sets.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            for (std::size_t k = j + 1; k < rows.size(); ++k) {
                const glm::dmat3 a{glm::dvec3(rows[i]), glm::dvec3(rows[j]), glm::dvec3(rows[k])};
                // Planes that are parallel, such as two opposite faces of the box, or that share a
                // direction do not cross in a single point; the inverse below would not exist.
                if (std::abs(glm::determinant(a)) < 1e-12) continue;
                // The matrix a has the three normals as columns. Transposed they are its rows, and
                // the product solves normal . x = -w for all three planes at once.
                const glm::dvec3 x = glm::inverse(glm::transpose(a)) * -glm::dvec3(rows[i].w, rows[j].w, rows[k].w);
                bool inside = true;
                for (const glm::vec4& r : rows) {
                    // A row brought over from the hull is not of unit length when the placement
                    // scales. Multiplying the tolerance by the row's length makes it 1e-4 in world
                    // units for each plane. Some tolerance is needed, because the point lies on
                    // three of the planes and rounding can put it just outside them.
                    const double scale = glm::length(glm::dvec3(r));
                    inside = inside && glm::dot(glm::dvec3(r), x) + r.w <= 1e-4 * scale;
                }
                if (inside) return true;
            }
        }
    }
    return false;
}

// Whether the ray from p along d meets the solid (no margin).
bool hitBy(const CollisionHull& hull, const glm::vec3& p, const glm::vec3& d) {
    // The ray is clipped in the hull's own space. The direction is not made unit length again, so
    // a parameter t names the same point of the ray in both spaces.
    const glm::mat4 inv = glm::inverse(placement(hull));
    const glm::vec3 o = apply(inv, p), dir = glm::vec3(inv * glm::vec4(d, 0.0f));
    // The stretch of the ray that is still inside all planes seen so far, at first practically the
    // whole line.
    float enter = -1e30f, exit = 1e30f;
    for (const Plane& plane : hull.planes) {
        const float dist = signedDistance(plane, o), along = glm::dot(plane.normal, dir);
        // A ray parallel to a plane is either outside it all the way, which settles the miss, or
        // not limited by it.
        if (std::abs(along) < 1e-9f) {
            if (dist > 0.0f) return false;
        } else if (along < 0.0f) {
            // Moving against the normal means entering the plane's inner side. From distance 6 at
            // a rate of -2 the crossing is at t = 3, and the latest entry counts.
            enter = std::max(enter, -dist / along);
        } else {
            // Moving along the normal means leaving, and here the earliest exit counts.
            exit = std::min(exit, -dist / along);
        }
    }
    // An empty stretch is a miss. exit >= 0 rules out a solid wholly behind the start but accepts
    // a ray that starts inside one.
    return enter <= exit && exit >= 0.0f;
}

// The respawn cube sampled on a grid that includes its corners, and the camera start.
std::vector<glm::vec3> respawnPoints() {
    // Yields 6 x 6 x 6 = 216 points of the cube;
    // BoundsEncloseTheStartAndRespawnPlacesInEveryDirection adds the camera start itself.
    std::vector<glm::vec3> points;
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                const glm::vec3 f(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k));
                // Maps the index 0..5 onto -1, -0.6, -0.2, 0.2, 0.6 and 1, so the first and last
                // samples lie on the cube's faces.
                points.push_back(ballSpawnPoint + (f / static_cast<float>(n - 1) * 2.0f - 1.0f) * kSpawnSpread);
            }
        }
    }
    return points;
}

std::vector<glm::vec3> rayDirections() {
    std::vector<glm::vec3> dirs;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                const int nonZero = (x != 0) + (y != 0) + (z != 0);
                // Keeps the 6 axis directions and the 8 space diagonals, 14 in all. The zero
                // vector, which has no direction to normalise, falls out with the 12 directions
                // that have two parts.
                if (nonZero == 1 || nonZero == 3) dirs.push_back(glm::normalize(glm::vec3(x, y, z)));
            }
        }
    }
    return dirs;
}

// The distance of the farthest vertex from the origin, node matrices included, which is the radius
// as long as the sphere is centred there. The model must import, as its scene is read without a
// check.
float ballRadius() {
    const Model ball = load("_3D/sphere.dae");
    float r = 0.0f;
    for (const glm::vec3& v : worldVertices(ball.scene)) r = std::max(r, glm::length(v));
    return r;
}

// ---- Every model imports; drawn meshes carry what the renderer reads ----

class DrawnModel : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawnModel, ImportsWithNormalsTexCoordsAndExistingTextures) {
    const Model m = load(GetParam());
    // These are assertions and not expectations because the loops below go through the scene's
    // pointers.
    ASSERT_NE(m.scene, nullptr) << m.importer->GetErrorString();
    ASSERT_NE(m.scene->mRootNode, nullptr);
    ASSERT_GT(m.scene->mNumMeshes, 0u);
    for (unsigned i = 0; i < m.scene->mNumMeshes; ++i) {
        const aiMesh* mesh = m.scene->mMeshes[i];
        SCOPED_TRACE(mesh->mName.C_Str());
        // The vertex loop reads mNormals, which is null for a mesh without normals.
        ASSERT_TRUE(mesh->HasNormals());
        ASSERT_TRUE(mesh->HasTextureCoords(0));
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            ASSERT_NEAR(glm::length(vec(mesh->mNormals[v])), 1.0f, 1e-3f);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
    }
    // Texture paths are taken relative to the folder the model lies in, not to the run folder.
    const std::string dir = fs::path(kRun + "/" + GetParam()).parent_path().string();
    for (unsigned i = 0; i < m.scene->mNumMaterials; ++i) {
        const aiMaterial* material = m.scene->mMaterials[i];
        float shininess = -1.0f;
        ASSERT_EQ(aiGetMaterialFloatArray(material, AI_MATKEY_SHININESS, &shininess, nullptr), AI_SUCCESS);
        EXPECT_GE(shininess, 0.0f);
        EXPECT_LE(shininess, 1.0f);
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS}) {
            for (unsigned t = 0; t < material->GetTextureCount(type); ++t) {
                aiString path;
                material->GetTexture(type, t, &path);
                EXPECT_TRUE(fs::is_regular_file(dir + "/" + path.C_Str())) << dir << "/" << path.C_Str();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(World, DrawnModel,
                         ::testing::Values(kStadiumDir + "stadium_9.dae", kStadiumDir + "sky2.dae",
                                           kStadiumDir + "obstacle2.dae", "_3D/sphere.dae"));

// The game caches textures by the path a material names, whatever the model's folder: one
// path must mean one file everywhere.
TEST(WorldModels, EachTexturePathNamesOneFile) {
    // From the path as a material spells it to the file it first led to.
    std::map<std::string, fs::path> files;
    for (const std::string& model : {kStadiumDir + "stadium_9.dae", kStadiumDir + "sky2.dae",
                                     kStadiumDir + "obstacle2.dae", std::string("_3D/sphere.dae")}) {
        const Model m = load(model);
        ASSERT_NE(m.scene, nullptr);
        const fs::path dir = fs::path(kRun + "/" + model).parent_path();
        for (unsigned i = 0; i < m.scene->mNumMaterials; ++i) {
            for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS}) {
                for (unsigned t = 0; t < m.scene->mMaterials[i]->GetTextureCount(type); ++t) {
                    aiString path;
                    m.scene->mMaterials[i]->GetTexture(type, t, &path);
                    // Resolves parts such as ".." so that one file reached from two folders
                    // compares equal, and does not need the file to exist.
                    const fs::path file = fs::weakly_canonical(dir / path.C_Str());
                    // emplace leaves an existing entry alone, so this is the file the path named
                    // first. If models in "_3D/" and in the stadium folder both named "a.png", the
                    // second would resolve to another file and fail here.
                    const auto known = files.emplace(path.C_Str(), file).first;
                    EXPECT_EQ(known->second, file) << path.C_Str() << " in " << model;
                }
            }
        }
    }
}

TEST(Stadium, MaterialsMixTexturesPlainColoursSpecularMapsAndBothShadingModes) {
    const Model m = load(kStadiumDir + "stadium_9.dae");
    ASSERT_NE(m.scene, nullptr);
    std::set<int> shading;
    // Each material counts as either textured or plain by its diffuse texture; a specular map is
    // counted apart from that.
    int textured = 0, plain = 0, specularMapped = 0;
    for (unsigned i = 0; i < m.scene->mNumMaterials; ++i) {
        const aiMaterial* material = m.scene->mMaterials[i];
        // A material without a shading model keeps 0 here, which is neither of the two expected
        // modes and makes the comparison below fail.
        int mode = 0;
        aiGetMaterialIntegerArray(material, AI_MATKEY_SHADING_MODEL, &mode, nullptr);
        shading.insert(mode);
        (material->GetTextureCount(aiTextureType_DIFFUSE) > 0 ? textured : plain) += 1;
        specularMapped += material->GetTextureCount(aiTextureType_SPECULAR) > 0;
    }
    // Comparing whole sets demands both modes and also refuses a third.
    EXPECT_EQ(shading, (std::set<int>{aiShadingMode_Phong, aiShadingMode_Blinn}));
    EXPECT_GT(textured, 0);
    EXPECT_GT(plain, 0);
    EXPECT_GT(specularMapped, 0);
}

// ---- Goal markers sit at the ring centres ----

TEST(GoalMarkers, AreEmptyDirectChildrenAtTheRingCentres) {
    const Model markers = load(kStadiumDir + "goal_nulls3.dae");
    const Model stadium = load(kStadiumDir + "stadium_9.dae");
    ASSERT_NE(markers.scene, nullptr) << markers.importer->GetErrorString();
    ASSERT_NE(stadium.scene, nullptr);
    // The goal test compares marker and ball positions directly: both roots must be the identity.
    EXPECT_TRUE(nearlyEqual(toGlm(markers.scene->mRootNode->mTransformation), glm::mat4(1.0f), 1e-6f));
    EXPECT_TRUE(nearlyEqual(toGlm(stadium.scene->mRootNode->mTransformation), glm::mat4(1.0f), 1e-6f));

    // One ring's vertices in world space, and their mean, which serves as its centre.
    struct Ring {
        glm::vec3 centroid{0.0f};
        std::vector<glm::vec3> vertices;
    };
    std::vector<Ring> rings;
    forEachNode(stadium.scene->mRootNode, glm::mat4(1.0f), [&](const aiNode* node, const glm::mat4& world) {
        // rfind from position 0 can match just at the start, so this keeps the nodes whose names
        // begin with "goalRing".
        if (std::string(node->mName.C_Str()).rfind("goalRing", 0) != 0) return;
        Ring ring;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const aiMesh* mesh = stadium.scene->mMeshes[node->mMeshes[i]];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v)
                ring.vertices.push_back(apply(world, vec(mesh->mVertices[v])));
        }
        // A vertex that the mesh holds several times weighs in each time, so the mean is the
        // ring's centre provided such copies are spread evenly round it.
        for (const glm::vec3& v : ring.vertices) ring.centroid += v / static_cast<float>(ring.vertices.size());
        rings.push_back(ring);
    });

    const Bounds walls = loadBounds(kStadiumDir + "bounds_4.dae");
    ASSERT_FALSE(walls.hulls.empty());

    const aiNode* root = markers.scene->mRootNode;
    // The loop below indexes the root's children directly, so a marker nested deeper would be
    // missed; the count and the check for no grandchildren exclude that.
    ASSERT_EQ(root->mNumChildren, 6u);
    ASSERT_EQ(rings.size(), root->mNumChildren);
    for (unsigned i = 0; i < root->mNumChildren; ++i) {
        const aiNode* marker = root->mChildren[i];
        SCOPED_TRACE(marker->mName.C_Str());
        EXPECT_EQ(marker->mNumMeshes, 0u);
        EXPECT_EQ(marker->mNumChildren, 0u);
        // A marker has no mesh: its position is where its matrix takes the origin.
        const glm::vec3 p = apply(toGlm(root->mTransformation) * toGlm(marker->mTransformation), glm::vec3(0.0f));
        const Ring* match = nullptr;
        for (const Ring& ring : rings) {
            // The pointer stays valid because rings no longer grows at this point.
            if (glm::length(ring.centroid - p) < 1e-3f) match = &ring;
        }
        ASSERT_NE(match, nullptr) << "no ring around (" << p.x << ", " << p.y << ", " << p.z << ")";
        // The ring faces along x and leaves the whole goal radius open around its centre.
        for (const glm::vec3& v : match->vertices) {
            // The ring is less than half a unit thick to either side of its centre plane, and the
            // distance from the centre is then measured in y and z.
            EXPECT_LT(std::abs(v.x - p.x), 0.5f);
            const float radial = glm::length(glm::vec2(v.y - p.y, v.z - p.z));
            EXPECT_GE(radial, goalRadius - 1e-4f);
            EXPECT_LT(radial, goalRadius + 0.5f);
        }
        // A ball scoring anywhere in the opening touches no static hull on its way through.
        for (int a = 0; a < 16; ++a) {
            // The centre, half the radius and the rim, at 16 angles 22.5 degrees apart.
            for (float r : {0.0f, 0.5f * goalRadius, goalRadius}) {
                const float angle = static_cast<float>(a) * 3.14159265f / 8.0f;
                const glm::vec3 q = p + glm::vec3(0.0f, std::cos(angle), std::sin(angle)) * r;
                for (std::size_t h = 0; h < walls.hulls.size(); ++h) {
                    // The margin grows the wall by the ball's size, so testing the ball's centre
                    // tests the whole ball.
                    EXPECT_FALSE(walls.hulls[h].contains(q, ballHullMargin)) << walls.names[h];
                }
            }
        }
    }
}

// ---- Hulls ----

class BoundsFile : public ::testing::TestWithParam<std::string> {};

TEST_P(BoundsFile, EveryHullIsAFlatShadedConvexSolid) {
    // hulls, meshes and names run in parallel, which the size check below confirms before h
    // indexes all three.
    const Bounds bounds = loadBounds(GetParam());
    ASSERT_NE(bounds.model.scene, nullptr) << bounds.model.importer->GetErrorString();
    ASSERT_FALSE(bounds.hulls.empty());
    ASSERT_EQ(bounds.hulls.size(), bounds.meshes.size()) << "one hull per mesh";
    for (std::size_t h = 0; h < bounds.hulls.size(); ++h) {
        SCOPED_TRACE(bounds.names[h]);
        const CollisionHull& hull = bounds.hulls[h];
        const aiMesh* mesh = bounds.meshes[h];
        ASSERT_TRUE(mesh->HasNormals());
        // Every triangle's vertices carry the triangle's own outward normal.
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            ASSERT_EQ(face.mNumIndices, 3u);
            const glm::vec3 a = vec(mesh->mVertices[face.mIndices[0]]), b = vec(mesh->mVertices[face.mIndices[1]]),
                            c = vec(mesh->mVertices[face.mIndices[2]]);
            // The order of the corners decides which way the cross product points, so a triangle
            // wound the wrong way gives -1 below instead of 1. A triangle without area gives no
            // valid normal, and the comparison fails for it too.
            const glm::vec3 geometric = glm::normalize(glm::cross(b - a, c - a));
            for (unsigned k = 0; k < 3; ++k) {
                const glm::vec3 n = vec(mesh->mNormals[face.mIndices[k]]);
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
                // 0.999 allows about 2.6 degrees between the two normals, so normals smoothed
                // across the hull's edges would fail.
                ASSERT_GT(glm::dot(geometric, n), 0.999f) << "face " << f;
            }
        }
        // Convex and solid: every vertex on or inside every plane, the centre strictly inside.
        ASSERT_GE(hull.planes.size(), 4u);
        // The mean of the vertices lies inside any convex solid, so it can stand for the centre.
        glm::vec3 centre(0.0f);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const glm::vec3 q = vec(mesh->mVertices[v]);
            centre += q / static_cast<float>(mesh->mNumVertices);
            // Mesh vertices and hull planes are both in the hull's own space, so no matrix is
            // applied. The distance is positive outside; the tolerance takes up rounding.
            for (const Plane& plane : hull.planes) ASSERT_LE(signedDistance(plane, q), 1e-2f);
        }
        // More than one unit inside each plane, which also rules out a flat hull.
        for (const Plane& plane : hull.planes) EXPECT_LT(signedDistance(plane, centre), -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(World, BoundsFile,
                         ::testing::Values(kStadiumDir + "bounds_4.dae", kStadiumDir + "obstacle_bounds2.dae"));

TEST(Bounds, RootScaleMakesTheBallMarginTheBallRadius) {
    const float radius = ballRadius();
    EXPECT_LT(radius, 0.8f * goalRadius) << "the ball must pass a ring comfortably";
    for (const char* file : {"bounds_4.dae", "obstacle_bounds2.dae", "obstacle2.dae"}) {
        const Model m = load(kStadiumDir + file);
        ASSERT_NE(m.scene, nullptr);
        const glm::mat4 root = toGlm(m.scene->mRootNode->mTransformation);
        // The scale is read from one entry, and the next line checks that the root is that uniform
        // scale and nothing else: no rotation, no translation.
        const float s = root[0][0];
        EXPECT_TRUE(nearlyEqual(root, glm::scale(glm::mat4(1.0f), glm::vec3(s)), 1e-7f)) << file;
        // Margins are in the hull's own units, before the root's scale. With a scale of 0.05, for
        // instance, a margin of 20 would mean one unit in the world, and that product has to match
        // the ball's radius within 5 %.
        EXPECT_NEAR(ballHullMargin * s, radius, 0.05f * radius) << file;
    }
}

// The model's node tree as scene objects, as the game imports it (without the meshes).
std::shared_ptr<GeometryObject> sceneTree(const aiNode* node, std::map<const SceneObject*, const aiNode*>& nodes) {
    // Each object keeps its node's local matrix, so world positions come from walking up the
    // parents, and a turned hub carries its blades along.
    auto object = std::make_shared<GeometryObject>(toGlm(node->mTransformation));
    object->name = node->mName.C_Str();
    // Remembers which node an object came from, since the object itself gets no meshes.
    nodes[object.get()] = node;
    for (unsigned i = 0; i < node->mNumChildren; ++i) object->addChild(sceneTree(node->mChildren[i], nodes));
    return object;
}

// The obstacle as the game holds it: its turning parts, found and turned by the game's own
// functions, and the hulls of its bounds, which the game's step makes follow them.
struct ObstacleRig {
    Model model;
    Bounds bounds;
    // Keyed by raw pointers, which stay valid because root keeps the objects alive.
    std::map<const SceneObject*, const aiNode*> nodes;
    std::shared_ptr<GeometryObject> root;
    ObstacleParts parts;
    // The parts' local transforms before any turn; each later pose is worked out from these.
    ObstaclePose start;
    double time = 0.0;
    // False when a file did not import or the parts and hulls do not match up. Tests check it
    // before they call turn() or drawnVertices().
    bool ready = false;

    ObstacleRig()
        : model(load(kStadiumDir + "obstacle2.dae")), bounds(loadBounds(kStadiumDir + "obstacle_bounds2.dae")) {
        // The scenes' roots are read from here on, so a failed import has to stop the set-up.
        if (!model.scene || !bounds.model.scene) return;
        root = sceneTree(model.scene->mRootNode, nodes);
        // Part i and hull i belong together in everything below, so a different number of hulls
        // makes the rig unusable.
        ready = findObstacleParts(*root, parts) && bounds.hulls.size() == obstacleHullCount;
        if (!ready) return;
        start.clear();
        for (const auto& part : parts) start.push_back(part->transform);
        // Puts the hulls into the starting pose, so that checks made before the first turn() hold
        // as well.
        followObstacle(bounds.hulls, start);
    }

    // The obstacle deltaTime later, as the game's step places it and its hulls, and as the
    // scene then shows it.
    void turn(float deltaTime) {
        // The pose is computed from the start pose and the total time, not from the last pose, so
        // rounding does not build up in the matrices over many frames.
        time += deltaTime;
        const ObstaclePose pose = placeObstacle(start, std::vector<WindmillTurn>(2), time);
        // The scene objects and the hulls get the same pose; updating one without the other would
        // make the containment test compare two different moments.
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i]->transform = pose[i];
        followObstacle(bounds.hulls, pose);
    }

    // The world positions of the vertices part i draws, placed through the scene tree.
    std::vector<glm::vec3> drawnVertices(std::size_t i) const {
        // The parent's world matrix is read anew on each call, so a blade part follows the turn of
        // the part it hangs on.
        const glm::mat4 world = parts[i]->parentWorldTransform() * parts[i]->transform;
        const aiNode* node = nodes.at(parts[i].get());
        std::vector<glm::vec3> out;
        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
            const aiMesh* mesh = model.scene->mMeshes[node->mMeshes[k]];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) out.push_back(apply(world, vec(mesh->mVertices[v])));
        }
        return out;
    }
};

TEST(Obstacle, EveryPartStaysInsideItsHullAsTheGameTurnsIt) {
    ObstacleRig rig;
    ASSERT_TRUE(rig.ready) << "the obstacle needs two parts of two parts each, its bounds six hulls";
    // The game places the hulls by the bounds file's root, the parts by the model's: they must agree.
    EXPECT_TRUE(nearlyEqual(toGlm(rig.model.scene->mRootNode->mTransformation),
                            toGlm(rig.bounds.model.scene->mRootNode->mTransformation), 1e-7f));
    // Kept to compare with the last pose at the end of the test.
    std::array<std::vector<glm::vec3>, obstacleHullCount> start;
    for (std::size_t i = 0; i < obstacleHullCount; ++i) start[i] = rig.drawnVertices(i);
    // Frames of uneven length, past a full turn of the blades.
    const float frames[] = {0.0f, 1.0f / 60.0f, 0.25f, 0.5f, 1.0f, 2.0f, 3.5f};
    // The first frame, of zero length, checks the starting pose; together the frames last about
    // 7.27 s.
    for (float deltaTime : frames) {
        rig.turn(deltaTime);
        for (std::size_t i = 0; i < obstacleHullCount; ++i) {
            SCOPED_TRACE(rig.bounds.names[i] + " after a frame of " + std::to_string(deltaTime) + " s");
            const std::vector<glm::vec3> vertices = rig.drawnVertices(i);
            ASSERT_FALSE(vertices.empty());
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                // The margin of 0.01 is in the hull's own units and takes up rounding where a
                // vertex lies on a face.
                ASSERT_TRUE(rig.bounds.hulls[i].contains(vertices[v], 1e-2f)) << "vertex " << v;
            }
        }
    }
    // ... and they did turn: every part's farthest vertex from its axis has moved.
    for (std::size_t i = 0; i < obstacleHullCount; ++i) {
        float moved = 0.0f;
        const std::vector<glm::vec3> now = rig.drawnVertices(i);
        // Vertex v is the same one in both lists, as drawnVertices() walks the meshes in a fixed
        // order. Just the first and last poses are compared, so a change to the frame lengths must
        // not add up to a time at which a part is back where it began.
        for (std::size_t v = 0; v < now.size(); ++v) moved = std::max(moved, glm::distance(now[v], start[i][v]));
        EXPECT_GT(moved, 1.0f) << rig.bounds.names[i];
    }
}

// ---- The play volume: the start and every respawn place are free and enclosed ----

TEST(PlayVolume, StartAndRespawnCubeAreClearOfEveryHullAtAnyTime) {
    // Opposite corners of the respawn cube, as touchesBox() takes them.
    const glm::vec3 lo = ballSpawnPoint - glm::vec3(kSpawnSpread), hi = ballSpawnPoint + glm::vec3(kSpawnSpread);
    const Bounds walls = loadBounds(kStadiumDir + "bounds_4.dae");
    ASSERT_FALSE(walls.hulls.empty());
    for (std::size_t h = 0; h < walls.hulls.size(); ++h) {
        SCOPED_TRACE(walls.names[h]);
        // The player and the ball have margins of their own: the start is tested for the player's,
        // the respawn cube for the ball's. touchesBox() covers the whole cube and not just sample
        // points.
        EXPECT_FALSE(walls.hulls[h].contains(cameraStartPosition, playerHullMargin));
        EXPECT_FALSE(touchesBox(walls.hulls[h], lo, hi, ballHullMargin));
    }
    // The windmills turn: a full turn of the hubs (4 pi seconds) in frames of 2 degrees of the blades.
    ObstacleRig rig;
    ASSERT_TRUE(rig.ready);
    // The time in which the blades turn by 2 degrees, so that a blade cannot sweep far between two
    // checks.
    const float frame = glm::radians(2.0f) / bladeTurnRate;
    // The time of a full hub turn divided by the frame, which comes to 180 x bladeTurnRate /
    // hubTurnRate, rounded up so that the turn is completed.
    const int frames = static_cast<int>(std::ceil(glm::two_pi<float>() / hubTurnRate / frame));
    // Each round checks first and turns afterwards, so round 0 sees the starting pose, and the <=
    // takes in the pose after the last full frame.
    for (int n = 0; n <= frames; ++n) {
        for (std::size_t i = 0; i < obstacleHullCount; ++i) {
            const CollisionHull& hull = rig.bounds.hulls[i];
            ASSERT_FALSE(hull.contains(cameraStartPosition, playerHullMargin))
                << rig.bounds.names[i] << " after frame " << n;
            ASSERT_FALSE(touchesBox(hull, lo, hi, ballHullMargin)) << rig.bounds.names[i] << " after frame " << n;
        }
        rig.turn(frame);
    }
}

TEST(PlayVolume, BoundsEncloseTheStartAndRespawnPlacesInEveryDirection) {
    const Bounds walls = loadBounds(kStadiumDir + "bounds_4.dae");
    ASSERT_FALSE(walls.hulls.empty());
    // With the camera start there are 217 points, each with 14 rays.
    std::vector<glm::vec3> points = respawnPoints();
    points.push_back(cameraStartPosition);
    for (const glm::vec3& p : points) {
        for (const glm::vec3& d : rayDirections()) {
            bool hit = false;
            // One wall anywhere along the ray is enough. The windmills are left out, since they
            // turn and cannot close the play volume.
            for (const CollisionHull& hull : walls.hulls) hit = hit || hitBy(hull, p, d);
            ASSERT_TRUE(hit) << "open towards (" << d.x << ", " << d.y << ", " << d.z << ") from (" << p.x << ", "
                             << p.y << ", " << p.z << ")";
        }
    }
}

// ---- Sun, shadows and sky ----

bool insideShadowBox(const glm::vec3& p) {
    // Inside means within -1..1 on all three axes. There is no division by w, which stays 1 under
    // an orthographic projection.
    const glm::vec4 c = lightSpace() * glm::vec4(p, 1.0f);
    return std::abs(c.x) <= 1.0f && std::abs(c.y) <= 1.0f && std::abs(c.z) <= 1.0f;
}

TEST(Sky, StadiumCastsShadowsAndTheSkyDoesNot) {
    for (const char* file : {"stadium_9.dae", "obstacle2.dae"}) {
        const Model m = load(kStadiumDir + file);
        ASSERT_NE(m.scene, nullptr);
        for (const glm::vec3& v : worldVertices(m.scene)) {
            ASSERT_TRUE(insideShadowBox(v)) << file << ": (" << v.x << ", " << v.y << ", " << v.z << ")";
        }
    }
    const Model sky = load(kStadiumDir + "sky2.dae");
    ASSERT_NE(sky.scene, nullptr);
    // A single sky vertex inside the box fails the test, as the sky would then take part in the
    // shadows.
    for (const glm::vec3& v : worldVertices(sky.scene)) ASSERT_FALSE(insideShadowBox(v));
}

TEST(Sky, DomeLiesBehindTheSunAndInsideTheFarPlaneFromEverywhereInPlay) {
    // How far the play volume reaches from the centre: the farthest first wall along 14 rays.
    const Bounds walls = loadBounds(kStadiumDir + "bounds_4.dae");
    ASSERT_FALSE(walls.hulls.empty());
    // Measured from the world's origin, as the sun's position and the sky's vertices are below.
    float reach = 0.0f;
    for (const glm::vec3& d : rayDirections()) {
        float step = 0.0f;
        // The cap ends the walk when no wall stands in the way; the assertion after the loop then
        // reports the opening.
        while (step < 1000.0f) {
            bool inWall = false;
            for (const CollisionHull& hull : walls.hulls)
                inWall = inWall || hull.contains(ballSpawnPoint + d * step, 0.0f);
            if (inWall) break;
            // Steps of one unit: a wall thinner than that along the ray could be stepped over.
            step += 1.0f;
        }
        // Overstates the distance to the wall by at most one step, which errs on the strict side
        // for both checks below.
        reach = std::max(reach, glm::length(ballSpawnPoint + d * step));
    }
    ASSERT_LT(reach, 1000.0f) << "the bounds do not close the play volume";

    const Model sky = load(kStadiumDir + "sky2.dae");
    ASSERT_NE(sky.scene, nullptr);
    float nearest = 1e30f, farthest = 0.0f;
    for (const glm::vec3& v : worldVertices(sky.scene)) {
        nearest = std::min(nearest, glm::length(v));
        farthest = std::max(farthest, glm::length(v));
    }
    // An eye at most reach from the origin is at least nearest - reach from the sky, and at most
    // the sun's distance + reach + the sprite's reach from any part of the sun. With a reach of
    // 100 the sky must therefore start more than 200 units, plus the sprite, beyond the sun.
    EXPECT_GT(nearest - reach, glm::length(sunWorldPosition) + reach + sunSpriteReach())
        << "the sky could hide the sun";
    // The worst case is an eye on the far side of the play volume: its distance to the farthest
    // sky vertex is at most farthest + reach.
    EXPECT_LT(farthest + reach, Camera(glm::mat4(1.0f)).farPlane) << "the far plane could cut the sky";
}

// ---- Images ----

struct Png {
    int width = 0, height = 0;
    // Whether the file itself has an alpha channel; rgba has one either way.
    bool alpha = false;
    std::vector<std::uint8_t> rgba;  // always 4 channels after reading
    // The coordinates must lie inside the image. In an image 128 wide, (70, 64) starts at byte (64
    // x 128 + 70) x 4 = 33048. The result is scaled to 0..1.
    glm::vec4 at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
    }
};

bool readPng(const std::string& path, Png& out) {
    png_image image{};
    // libpng refuses the structure unless the version is set and the rest is zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Has to be read before the next line replaces the file's format with the wanted one.
    out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Asks libpng to convert while reading; a file without alpha gets 255 there. The buffer size
    // below is computed from this format, so the order matters.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // No background colour is given, and the stride 0 means rows packed without gaps, which at()
    // relies on.
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

TEST(Images, EveryImageIsAModeratePowerOfTwo) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRun)) {
        if (entry.path().extension() != ".png") continue;
        // F12 in a game run from the run folder saves there; those are not world data.
        if (entry.path().parent_path().filename() == "screenshots") continue;
        Png png;
        ASSERT_TRUE(readPng(entry.path().string(), png)) << entry.path();
        EXPECT_LE(std::max(png.width, png.height), 1024) << entry.path();
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299
        // is 296.
        EXPECT_EQ(png.width & (png.width - 1), 0) << entry.path();
        EXPECT_EQ(png.height & (png.height - 1), 0) << entry.path();
        ++count;
    }
    // Without this the test would pass on a folder that holds no images.
    EXPECT_GT(count, 10);
}

TEST(Images, SunAndFlaresAreLightOnBlack) {
    Png sun;
    ASSERT_TRUE(readPng(kRun + "/myTex/sun1.png", sun));
    EXPECT_GT(sun.at(sun.width / 2, sun.height / 2).r, 0.9f);
    // The exact comparison holds because 0 and 255 convert to exactly 0 and 1.
    EXPECT_EQ(sun.at(0, 0), glm::vec4(0, 0, 0, 1)) << "an additive sprite must fade to black";
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        Png flare;
        ASSERT_TRUE(readPng(kRun + "/myTex/flare" + std::to_string(i) + ".png", flare));
        EXPECT_TRUE(flare.alpha);
        // A flare's corner must be black and fully transparent, where the sun's is black and
        // opaque.
        EXPECT_EQ(flare.at(0, 0), glm::vec4(0.0f));
        float brightest = 0.0f;
        for (int y = 0; y < flare.height; ++y) {
            // The picture must show in the alpha channel; a flare whose alpha stayed near zero
            // would hardly be seen.
            for (int x = 0; x < flare.width; ++x) brightest = std::max(brightest, flare.at(x, y).a);
        }
        EXPECT_GT(brightest, 0.2f);
    }
}

// The desktop shows the icon on any background: a picture in the middle, see-through around it.
TEST(Images, IconIsASquareWithTransparentCorners) {
    Png icon;
    ASSERT_TRUE(readPng(VORTBALL_ICON, icon));
    EXPECT_EQ(icon.width, 128);
    EXPECT_EQ(icon.height, 128);
    ASSERT_TRUE(icon.alpha);
    // 0 and 127 are the first and last pixel of a side of 128.
    for (int corner : {0, 127}) {
        EXPECT_EQ(icon.at(corner, 0).a, 0.0f);
        EXPECT_EQ(icon.at(corner, 127).a, 0.0f);
    }
    // A pixel close to the middle, which has to be fully opaque.
    EXPECT_EQ(icon.at(70, 64).a, 1.0f);
}

// ---- Fonts ----

// The HUD face is OpenType with CFF outlines (the condensed face Debian ships is built that
// way); FreeType reads it like the TrueType ones.
TEST(Fonts, AreTrueTypeOrOpenTypeAndRenderPrintableAscii) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* name : {"MagicSchoolOne.ttf", "MagicSchoolTwo.ttf", "KingthingsWillow.ttf"}) {
        SCOPED_TRACE(name);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, (kRun + "/_Fonts/" + name).c_str(), 0, &face), 0);
        // FreeType names the format it found in the data, so the file's extension plays no part.
        const std::string format = FT_Get_Font_Format(face);
        EXPECT_TRUE(format == "TrueType" || format == "CFF") << format;
        // A width of 0 means the same as the height, 48 pixels.
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 48), 0);
        // The codes 32 to 126, from the space to the tilde.
        for (FT_ULong c = 32; c < 127; ++c) {
            // Index 0 is the face's missing-glyph picture. FT_Load_Char renders that without an
            // error, so the load below could not tell that a character is absent.
            EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "no glyph for '" << static_cast<char>(c) << "'";
            EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// ---- The generator ----

std::map<std::string, std::string> readTree(const fs::path& root) {
    // Keyed by the path relative to root, so that two trees in different places can be compared
    // name by name.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders are passed over, so an empty one makes no difference to the comparison.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), root).string()] = bytes.str();
    }
    return files;
}

ProcessResult runGenerator(const std::string& output) {
    // Runs in the temporary folder with the output folder as its one argument, so the generator
    // has to work from outside the run folder.
    GameProcess process(VORTBALL_WORLDGEN, {output}, fs::temp_directory_path().string());
    ProcessResult result;
    // The status is meaningful once exited is true; callers assert that first.
    result.exited = process.waitForExit(60.0);
    result.exitStatus = process.exitStatus();
    result.err = process.standardError();
    return result;
}

// Every sound the game asks for, as the game reads it: mono at the mixing rate, loud but not
// clipped, and a loop that runs into its own start without a click.
TEST(Sounds, EverySoundTheGameNamesIsAMonoFileAndLoopsJoinWithoutAClick) {
    // Follows the game's own list, so a sound added there is checked here without a change to this
    // test.
    for (const SoundFile& file : soundFiles()) {
        const SoundData data = readSoundFile(kRun + "/" + file.path);
        ASSERT_TRUE(data.problem.empty()) << file.path << ": " << data.problem;
        EXPECT_EQ(data.channels, 1) << file.path;
        EXPECT_EQ(data.rate, 44100) << file.path;
        int peak = 0;
        double jump = 0.0, meanJump = 0.0;
        for (std::size_t i = 0; i < data.samples.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(data.samples[i])));
            // Adds up the steps between neighbouring samples; their mean, taken below, is the
            // measure for the step at the loop's join.
            if (i > 0) meanJump += std::abs(data.samples[i] - data.samples[i - 1]);
        }
        // n samples have n - 1 steps between them.
        meanJump /= static_cast<double>(data.samples.size() - 1);
        EXPECT_GT(peak, 20000) << file.path << " is too quiet";
        EXPECT_LT(peak, 32000) << file.path << " clips";
        if (file.loop) {
            // When a loop repeats, the last sample is followed by the first, so this is the step
            // heard at the join.
            jump = std::abs(data.samples.front() - data.samples.back());
            // The join may be four times the sound's usual step. The 50 leaves some room for a
            // sound with very small steps: a mean of 100 allows 450, a mean of 5 allows 70.
            EXPECT_LT(jump, 4.0 * meanJump + 50.0) << file.path << " clicks where the loop joins";
            // At least 3 s, or 132300 samples.
            EXPECT_GE(data.samples.size(), 44100u * 3) << file.path << " repeats too soon to pass unnoticed";
        }
    }
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
    // mkdtemp writes the name it made over the X's, so this has to be an array that can be
    // changed.
    char pattern[] = "/tmp/vortball_worldgen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path base = pattern;
    // Neither folder exists yet; the generator has to create its output folder itself.
    for (const char* run : {"first", "second"}) {
        const ProcessResult result = runGenerator((base / run).string());
        ASSERT_TRUE(result.exited);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    const auto first = readTree(base / "first"), second = readTree(base / "second");
    // Two empty trees would also be equal, so a minimum number of files is demanded.
    EXPECT_GT(first.size(), 30u);
    // With equal counts, finding each name of the first tree in the second means that the names
    // are the same on both sides.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        const auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name;
        // Compares inside EXPECT_TRUE so that a failure prints the file's name and not the bytes
        // of both files.
        EXPECT_TRUE(other->second == bytes) << name << " differs between runs";
    }
    // Not reached when an assertion above fails, which leaves both trees in place to be compared
    // by hand.
    fs::remove_all(base);
}

TEST(Generator, FailsWhenItCannotWrite) {
    // The proc file system refuses new folders even to root, so the failure comes whatever user
    // runs the test.
    const ProcessResult result = runGenerator("/proc/vortball_no_such_place");
    ASSERT_TRUE(result.exited);
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
}

}  // namespace

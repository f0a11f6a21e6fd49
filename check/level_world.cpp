// A level's rules' world.
#include "check/level_world.h"

#include "check/world_data.h"
#include "game/game_rules.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iostream>

namespace {

// Builds the starting rules' world for a level and the matrices that place its pieces. Classic
// takes the ready-made world and adjusts it; any other stadium is put together in a fixed order:
// the arena's hulls, the blocks', the windmills', and then the hulls are made to follow the
// windmills' parts. Each loading step appends to the same world and, on failure, leaves its reason
// in problem and ends the build. Placement for the rules is in hull units, while blocks and rings
// are drawn in world units.
const float degrees = 0.017453292f;

// A model's root frame and its first top-level node's children's frames (the windmill's blades).
struct ModelFrames {
    glm::mat4 root{1.0f};
    std::vector<glm::mat4> firstChildren;
};

// The importer owns the scene and frees it on return, so the matrices are copied out here and no
// node pointer leaves.
std::optional<ModelFrames> readFrames(const char* path, std::string& problem) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_FlipUVs);
    if (!scene || !scene->mRootNode) {
        std::cerr << "ERROR::ASSIMP:: " << path << ": " << importer.GetErrorString() << std::endl;
        problem = std::string("ERROR: Could not load model ") + path;
        return std::nullopt;
    }
    ModelFrames frames;
    frames.root = toGlm(scene->mRootNode->mTransformation);
    // A model without children is no failure here: firstChildren stays empty, and the caller that
    // needs blades checks their count.
    if (scene->mRootNode->mNumChildren > 0) {
        const aiNode* first = scene->mRootNode->mChildren[0];
        for (unsigned int i = 0; i < first->mNumChildren; ++i) {
            frames.firstChildren.push_back(toGlm(first->mChildren[i]->mTransformation));
        }
    }
    return frames;
}

// A rotation whose z axis points along the unit direction.
glm::mat4 zAlong(const glm::vec3& axis) {
    // The helper must not be near parallel to the axis, or the cross product shrinks towards zero
    // and cannot be normalized. An axis of (1, 0, 0) takes the vertical helper and gives x = (0,
    // 0, -1), y = (0, 1, 0).
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 x = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 y = glm::cross(axis, x);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(axis, 0.0f);
    return m;
}

// A hull's planes grown by a factor along each axis of its own frame (exact for the axis-aligned
// boxes the pieces' hulls are, and for any hull when the factor is the same on every axis).
CollisionHull grown(CollisionHull hull, const glm::vec3& factor) {
    // Only the planes' points move; their normals stay, which is why uneven factors need an
    // axis-aligned box.
    for (Plane& plane : hull.planes) plane.point *= factor;
    return hull;
}

bool loadArena(RulesWorld& world, std::string& problem) {
    const std::optional<ModelFrames> arena = readFrames(arenaPath, problem);
    if (!arena) return false;
    world.stadium = arena->root;
    if (loadCollisionHulls(arenaBoundsPath, world.hulls) == 0) {
        problem = std::string("ERROR: The arena's bounds give no hulls: ") + arenaBoundsPath;
        return false;
    }
    return true;
}

bool placeBlocks(const Level& level, RulesWorld& world, std::string& problem) {
    if (level.blocks.empty()) return true;
    std::vector<CollisionHull> cube;
    if (loadCollisionHulls(blockBoundsPath, cube) != 1) {
        problem = std::string("ERROR: The block's bounds need exactly one hull: ") + blockBoundsPath;
        return false;
    }
    for (const BlockPlacement& block : level.blocks) {
        CollisionHull hull = grown(cube[0], block.size);
        // The size is already in the planes, so this matrix only turns and moves. Dividing by
        // hullUnit takes world units to hull units: 0.5 becomes 20.
        hull.transform = glm::rotate(glm::translate(glm::mat4(1.0f), block.at / hullUnit), block.turn * degrees,
                                     glm::vec3(0.0f, 1.0f, 0.0f));
        world.hulls.push_back(std::move(hull));
    }
    return true;
}

bool placeWindmills(const Level& level, RulesWorld& world, std::string& problem) {
    if (level.windmills.empty()) return true;
    const std::optional<ModelFrames> model = readFrames(windmillPath, problem);
    if (!model) return false;
    std::vector<CollisionHull> parts;
    loadCollisionHulls(windmillBoundsPath, parts);
    // The count returned by the hull load is not needed: a file that fails to load leaves parts
    // empty and is caught here.
    if (model->firstChildren.size() != 2 || parts.size() != partsPerWindmill) {
        problem = std::string("ERROR: The windmill needs a hub with two blades, and a hull for each: ") + windmillPath;
        return false;
    }
    for (const WindmillPlacement& windmill : level.windmills) {
        const glm::mat4 hub = windmillHub(windmill);
        const glm::mat4 blades[2] = {sizedBlade(model->firstChildren[0], windmill.size),
                                     sizedBlade(model->firstChildren[1], windmill.size)};
        // Hub, then its two blades: the parts go in the same three-by-three order as the hulls
        // pushed below, and the pairing depends on it.
        world.obstacleStart.insert(world.obstacleStart.end(), {hub, blades[0], blades[1]});
        world.windmills.push_back({windmill.speed, 2.0f * windmill.speed});
        for (const CollisionHull& part : parts) world.hulls.push_back(grown(part, glm::vec3(windmill.size)));
    }
    // The current pose begins as a copy of the start, ready for followObstacle.
    world.obstacle = world.obstacleStart;
    return true;
}

}  // namespace

glm::mat4 windmillHub(const WindmillPlacement& windmill) {
    // Read from the right: the start angle spins about z first, then z is laid along the axis,
    // then the hub is moved. Spinning last would swing it about the origin.
    return glm::translate(glm::mat4(1.0f), windmill.at / hullUnit) * zAlong(windmill.axis) *
           glm::rotate(glm::mat4(1.0f), windmill.angle * degrees, glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::mat4 sizedBlade(const glm::mat4& blade, float size) {
    glm::mat4 sized = blade;
    // Only the offset from the hub is scaled; the blade's rotation stays as it is. An offset of
    // (0, 10, 0) at size 1.5 becomes (0, 15, 0).
    sized[3] = glm::vec4(glm::vec3(blade[3]) * size, 1.0f);
    return sized;
}

glm::mat4 blockDrawn(const BlockPlacement& block) {
    // Unlike the block's hull, the centre stays in world units. The scale applies first, along the
    // block's own axes, so a turned block is not skewed.
    return glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), block.at), block.turn * degrees, glm::vec3(0.0f, 1.0f, 0.0f)),
        block.size);
}

glm::mat4 ringDrawn(const RingPose& pose, float radius) {
    // The model faces along x: its x axis goes to the ring's facing.
    const glm::mat4 facing =
        zAlong(pose.facing) * glm::rotate(glm::mat4(1.0f), -1.5707963f, glm::vec3(0.0f, 1.0f, 0.0f));
    // A radius equal to goalRadius draws the model at its own size; twice that doubles it on every
    // axis.
    return glm::scale(glm::translate(glm::mat4(1.0f), pose.centre) * facing, glm::vec3(radius / goalRadius));
}

std::optional<RulesWorld> loadLevelWorld(const Level& level, float mouseSensitivity, std::string& problem) {
    RulesWorld world;
    if (level.stadium == Stadium::Classic) {
        std::optional<RulesWorld> classic = loadRulesWorld(mouseSensitivity, problem);
        if (!classic) return std::nullopt;
        world = std::move(*classic);
    } else {
        world.camera.mouseSensitivity = mouseSensitivity;
        if (!loadArena(world, problem) || !placeBlocks(level, world, problem)) return std::nullopt;
        // The windmills' hulls come last, three to a windmill, as the rules pair them with the parts.
        if (!placeWindmills(level, world, problem)) return std::nullopt;
        // Needs both the hulls and the current pose complete, so it comes after the last piece is
        // placed.
        followObstacle(world.hulls, world.obstacle);
        world.rings = level.rings;
        placePlayer(world.camera, level.playerAt, level.playerYaw, level.playerPitch);
        world.ball = glm::translate(glm::mat4(1.0f), level.rules.ballSpawn);
    }
    // Both kinds of stadium take the level's rules, replacing those the Classic world was loaded
    // with.
    world.level = level.rules;
    if (level.stadium == Stadium::Classic && level.playerPlaced) {
        placePlayer(world.camera, level.playerAt, level.playerYaw, level.playerPitch);
    }
    // Classic keeps the ball matrix it was loaded with unless the level moves the spawn point.
    if (level.stadium == Stadium::Classic && level.rules.ballSpawn != ballSpawnPoint) {
        world.ball = glm::translate(glm::mat4(1.0f), level.rules.ballSpawn);
    }
    return world;
}

// World set-up.
#include "app/world.h"

#include "assets/model_import.h"
#include "assets/skyline.h"
#include "check/level_world.h"
#include "check/world_data.h"
#include "core/fatal.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

const char* skyPath = "_3D/vortballStadium/sky2.dae";
const char* skylinePath = "_3D/vortballStadium/skyline.ini";
const char* ballPath = "_3D/sphere.dae";

// Every model is required: without it there is nothing to attach or take handles from.
std::shared_ptr<GeometryObject> requireModel(const char* path) {
    std::shared_ptr<GeometryObject> model = importModel(path);
    if (!model) fatalError(std::string("ERROR: Could not load model ") + path);
    return model;
}

std::shared_ptr<GeometryObject> childAt(const SceneObject& object, size_t index) {
    if (object.children.size() <= index) return nullptr;
    return std::dynamic_pointer_cast<GeometryObject>(*std::next(object.children.begin(), index));
}

void buildPrograms(World& world) {
    shadingPrograms[4] = Shader("Shaders/blinn_vertex.vert", "Shaders/blinn_fragment.frag");
    shadingPrograms[3] = Shader("Shaders/blinn_vertex.vert", "Shaders/blinn_fragment.frag");
    Shader shadow("Shaders/shadows.vert", "Shaders/shadows.frag");
    Shader sun("Shaders/sun_shader.vert", "Shaders/sun_shader.frag");
    Shader flare("Shaders/lensFlare.vert", "Shaders/lensFlare.frag");
    world.renderer = std::make_unique<SceneRenderer>(shadow, sun, flare);
    world.particles = std::make_unique<ParticleSystem>();
    world.textProgram = Shader("Shaders/text.vert", "Shaders/text.frag");
    world.shadowQuadProgram = Shader("Shaders/shadow_quad.vert", "Shaders/shadow_quad.frag");
    world.ghostPass = std::make_unique<GhostPass>();
}

// The fonts come before any model: their set-up fixes the unpack alignment that texture uploads rely on.
void buildFonts(World& world) {
    world.hudFont = std::make_unique<TextRenderer>("_Fonts/MagicSchoolOne.ttf");
    world.spareFont = std::make_unique<TextRenderer>("_Fonts/MagicSchoolTwo.ttf");
    world.helpTitleFont = std::make_unique<TextRenderer>("_Fonts/KingthingsWillow.ttf");
}

// The hulls the rules need, read as the checker reads them, or the end of the program.
std::vector<CollisionHull> requireHulls() {
    std::string problem;
    std::vector<CollisionHull> hulls = loadRulesHulls(problem);
    if (hulls.empty()) fatalError(problem);
    return hulls;
}

// The obstacle model with its six turning parts found, or the end of the program.
std::shared_ptr<GeometryObject> requireObstacle(ObstacleParts& parts) {
    std::shared_ptr<GeometryObject> obstacle = requireModel(obstaclePath);
    if (!findObstacleParts(*obstacle, parts)) {
        fatalError(std::string("ERROR: The obstacle needs two parts with two parts each: ") + obstaclePath);
    }
    return obstacle;
}

ObstaclePose poseOf(const ObstacleParts& parts) {
    ObstaclePose pose;
    for (const auto& part : parts) pose.push_back(part->transform);
    return pose;
}

// Where the stands close the view. Without it the sky is drawn whole, as it always may be.
std::optional<Skyline> loadSkyline() {
    std::ifstream file(skylinePath, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    std::optional<Skyline> skyline = parseSkyline(text.str(), error);
    if (!skyline) std::cerr << "WARNING: " << skylinePath << ": " << error << "; the sky is drawn whole\n";
    return skyline;
}

// The markers never move: their centres are taken once, as the checker takes them.
std::vector<glm::vec3> ringCentres(const SceneObject& goalMarkers) {
    std::vector<glm::vec3> rings;
    for (const auto& marker : goalMarkers.children)
        rings.push_back(ringCentre(goalMarkers.transform, marker->transform));
    return rings;
}

// The scene in the rules' order, and the rules' world taken from the same models.
void buildScene(World& world, float mouseSensitivity) {
    sceneRoot = requireModel(stadiumPath);
    std::shared_ptr<GeometryObject> goalMarkers = requireModel(goalMarkersPath);  // never attached, never drawn
    std::vector<CollisionHull> hulls = requireHulls();

    world.sky = requireModel(skyPath);
    world.sky->setLuminanceOnly(true);
    world.sky->setBackground(true);
    sceneRoot->addChild(world.sky);
    world.renderer->skyline = loadSkyline();

    std::shared_ptr<GeometryObject> obstacle = requireObstacle(world.obstacleParts);
    sceneRoot->addChild(obstacle);
    world.classicStage.stadium = sceneRoot;
    world.classicStage.pieces = obstacle;
    world.classicStage.windmillParts.assign(world.obstacleParts.begin(), world.obstacleParts.end());
    world.classicStage.windmillSizes = {1.0f, 1.0f};
    world.stage = world.classicStage;
    world.rules = rulesWorldOf(sceneRoot->transform, ringCentres(*goalMarkers), poseOf(world.obstacleParts),
                               std::move(hulls), mouseSensitivity);

    world.camera = std::make_shared<Camera>(world.rules.camera.transform);
    world.camera->makeActive();
    world.ball = requireModel(ballPath);
    world.ball->transform = world.rules.ball;

    sceneRoot->addChild(world.camera);
    sceneRoot->addChild(world.ball);
    world.level = world.levels.find(classicLevelName);
}

// A piece's model, imported the first time a level needs it.
bool requirePiece(std::shared_ptr<GeometryObject>& model, const char* path, std::string& problem) {
    if (!model) model = importModel(path);
    if (!model) problem = std::string("ERROR: Could not load model ") + path;
    return model != nullptr;
}

std::shared_ptr<SceneObject> copyOf(const GeometryObject& model) {
    return model.clone();
}

// A level's stage in the arena: copies of the pieces placed as it says (the rings and the
// windmills' parts move with the game, each frame).
std::optional<Stage> arenaStage(PieceModels& models, const Level& level, std::string& problem) {
    if (!requirePiece(models.arena, arenaPath, problem)) return std::nullopt;
    if (!level.rings.empty() && !requirePiece(models.ring, ringPath, problem)) return std::nullopt;
    if (!level.windmills.empty() && !requirePiece(models.windmill, windmillPath, problem)) return std::nullopt;
    if (!level.blocks.empty() && !requirePiece(models.block, blockPath, problem)) return std::nullopt;
    Stage stage;
    stage.stadium = models.arena;
    stage.pieces = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    for (const BlockPlacement& block : level.blocks) {
        std::shared_ptr<SceneObject> copy = copyOf(*models.block);
        copy->transform = blockDrawn(block);
        stage.pieces->addChild(copy);
    }
    for (const WindmillPlacement& windmill : level.windmills) {
        std::shared_ptr<SceneObject> copy = copyOf(*models.windmill);
        std::shared_ptr<SceneObject> hub = copy->children.empty() ? nullptr : copy->children.front();
        if (!hub || hub->children.size() != 2) {
            problem = std::string("ERROR: The windmill needs a hub with two blades: ") + windmillPath;
            return std::nullopt;
        }
        stage.windmillParts.insert(stage.windmillParts.end(), {hub, hub->children.front(), hub->children.back()});
        stage.windmillSizes.push_back(windmill.size);
        stage.pieces->addChild(copy);
    }
    for (std::size_t r = 0; r < level.rings.size(); ++r) {
        std::shared_ptr<SceneObject> copy = copyOf(*models.ring);
        stage.rings.push_back(copy);
        stage.pieces->addChild(copy);
    }
    return stage;
}

// The stage becomes the scene: its stadium the root, below it the sky, the pieces, the player,
// the ball and the sun, in the order the design's scene has them.
void attachStage(World& world, const Stage& stage) {
    sceneRoot = stage.stadium;
    for (const std::shared_ptr<SceneObject>& child :
         {std::static_pointer_cast<SceneObject>(world.sky), stage.pieces,
          std::static_pointer_cast<SceneObject>(world.camera), std::static_pointer_cast<SceneObject>(world.ball),
          std::static_pointer_cast<SceneObject>(world.sun)}) {
        if (child) sceneRoot->addChild(child);
    }
    world.stage = stage;
}

// The next ring's mark: beads round its rim, a little outside the opening.
void markRing(const GoalRing& ring, const RingPose& pose, std::vector<GhostInstance>& marks) {
    const glm::vec3 side = std::fabs(pose.facing.y) < 0.9f ? glm::normalize(glm::cross(pose.facing, {0, 1, 0}))
                                                           : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(side, pose.facing);
    const float reach = ring.radius * 1.25f + 0.35f;
    for (int bead = 0; bead < 28; ++bead) {
        const float a = 6.28318531f * static_cast<float>(bead) / 28.0f;
        marks.push_back({glm::vec4(pose.centre + reach * (std::cos(a) * up + std::sin(a) * side), 0.16f),
                         glm::vec4(0.35f, 1.0f, 0.45f, 0.8f)});
    }
}

void buildSun(World& world) {
    world.sun = std::make_shared<DirectionalLight>(glm::translate(glm::mat4(1.0f), sunWorldPosition));
    DirectionalLight& sun = *world.sun;
    sun.constant = 1.0f;
    sun.linear = 0.0f;
    sun.quadratic = 0.0f;
    sun.ambient = glm::vec3(0.1f, 0.25f, 0.4f);
    sun.diffuse = glm::vec3(0.9f, 0.8f, 0.65f);
    sun.specular = sun.diffuse;
    // From the sun's own translation, before it has a parent: it shines at the world origin.
    sun.direction = glm::normalize(-sun.worldPosition());
    sceneRoot->addChild(world.sun);
}

}  // namespace

void showGame(const GameSession& session, World& world) {
    const RulesWorld& game = session.world();
    const GameState& state = session.state();
    world.camera->setMotion(game.camera);
    SceneObject& holder = state.ballHeld ? static_cast<SceneObject&>(*world.camera) : *sceneRoot;
    // Moved only when its holder changes: the stadium's children keep their order otherwise.
    if (world.ball->parent != &holder) holder.addChild(world.ball);
    world.ball->transform = game.ball;
    // A windmill drawn at another size than its model's is scaled about its hub: the rules grow
    // its reach instead, which comes to the same place.
    const Stage& stage = world.stage;
    for (std::size_t i = 0; i < stage.windmillParts.size() && i < game.obstacle.size(); ++i) {
        const float size = stage.windmillSizes[i / partsPerWindmill];
        if (size == 1.0f) {
            stage.windmillParts[i]->transform = game.obstacle[i];
            continue;
        }
        const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(size));
        const bool hub = i % partsPerWindmill == 0;
        stage.windmillParts[i]->transform =
            hub ? game.obstacle[i] * scale
                : glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / size)) * game.obstacle[i] * scale;
    }
    world.marks.clear();
    for (std::size_t r = 0; r < stage.rings.size() && r < game.rings.size(); ++r) {
        const RingPose pose = ringPoseAt(game.rings[r], session.time());
        stage.rings[r]->transform = ringDrawn(pose, game.rings[r].radius);
        if (game.level.scoring == Scoring::InOrder && static_cast<int>(r) == state.nextRing && !state.gameOver) {
            markRing(game.rings[r], pose, world.marks);
        }
    }
}

bool useLevel(World& world, const KnownLevel& known, std::string& problem) {
    std::optional<RulesWorld> rules = loadLevelWorld(known.level, world.rules.camera.mouseSensitivity, problem);
    if (!rules) return false;
    std::optional<Stage> stage = known.level.stadium == Stadium::Classic
                                     ? std::optional<Stage>(world.classicStage)
                                     : arenaStage(world.pieces, known.level, problem);
    if (!stage) return false;
    if (world.stage.pieces != stage->pieces) attachStage(world, *stage);
    world.rules = std::move(*rules);
    world.level = &known;
    world.marks.clear();
    return true;
}

bool findObstacleParts(const GeometryObject& obstacle, ObstacleParts& parts) {
    std::shared_ptr<GeometryObject> a = childAt(obstacle, 0);
    std::shared_ptr<GeometryObject> b = childAt(obstacle, 1);
    if (!a || !b) return false;
    parts = {a, childAt(*a, 0), childAt(*a, 1), b, childAt(*b, 0), childAt(*b, 1)};
    for (const auto& part : parts) {
        if (!part) return false;
    }
    return true;
}

std::unique_ptr<World> setUpWorld(float mouseSensitivity) {
    auto world = std::make_unique<World>();
    buildPrograms(*world);
    buildFonts(*world);
    buildScene(*world, mouseSensitivity);
    buildSun(*world);
    return world;
}

RulesWorld requireRulesWorld(float mouseSensitivity) {
    std::string problem;
    std::optional<RulesWorld> rules = loadRulesWorld(mouseSensitivity, problem);
    if (!rules) fatalError(problem);
    return std::move(*rules);
}

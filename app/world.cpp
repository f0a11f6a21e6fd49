// World set-up.
#include "app/world.h"

#include "assets/model_import.h"
#include "assets/skyline.h"
#include "check/world_data.h"
#include "core/fatal.h"

#include <glm/gtc/matrix_transform.hpp>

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

    std::shared_ptr<GeometryObject> sky = requireModel(skyPath);
    sky->setLuminanceOnly(true);
    sky->setBackground(true);
    sceneRoot->addChild(sky);
    world.renderer->skyline = loadSkyline();

    sceneRoot->addChild(requireObstacle(world.obstacleParts));
    world.rules = rulesWorldOf(sceneRoot->transform, ringCentres(*goalMarkers), poseOf(world.obstacleParts),
                               std::move(hulls), mouseSensitivity);

    world.camera = std::make_shared<Camera>(world.rules.camera.transform);
    world.camera->makeActive();
    world.ball = requireModel(ballPath);
    world.ball->transform = world.rules.ball;

    sceneRoot->addChild(world.camera);
    sceneRoot->addChild(world.ball);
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

void showGame(const RulesWorld& game, const GameState& state, World& world) {
    world.camera->setMotion(game.camera);
    SceneObject& holder = state.ballHeld ? static_cast<SceneObject&>(*world.camera) : *sceneRoot;
    // Moved only when its holder changes: the stadium's children keep their order otherwise.
    if (world.ball->parent != &holder) holder.addChild(world.ball);
    world.ball->transform = game.ball;
    for (std::size_t i = 0; i < world.obstacleParts.size(); ++i) world.obstacleParts[i]->transform = game.obstacle[i];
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

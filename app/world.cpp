// World set-up.
#include "app/world.h"

#include "app/fatal.h"
#include "app/game_rules.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "assets/model_import.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iterator>

namespace {

const char* stadiumPath = "_3D/vortballStadium/stadium_9.dae";
const char* goalMarkersPath = "_3D/vortballStadium/goal_nulls3.dae";
const char* boundsPath = "_3D/vortballStadium/bounds_4.dae";
const char* obstacleBoundsPath = "_3D/vortballStadium/obstacle_bounds2.dae";
const char* skyPath = "_3D/vortballStadium/sky2.dae";
const char* obstaclePath = "_3D/vortballStadium/obstacle2.dae";
const char* ballPath = "_3D/sphere.dae";

using Importer = std::shared_ptr<GeometryObject> (*)(const std::string&);

// Every model is required: without it there is nothing to attach or take handles from.
std::shared_ptr<GeometryObject> requireModel(const char* path, Importer import = importModel) {
    std::shared_ptr<GeometryObject> model = import(path);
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
}

// The fonts come before any model: their set-up fixes the unpack alignment that texture uploads rely on.
void buildFonts(World& world) {
    world.hudFont = std::make_unique<TextRenderer>("_Fonts/MagicSchoolOne.ttf");
    world.spareFont = std::make_unique<TextRenderer>("_Fonts/MagicSchoolTwo.ttf");
    world.helpTitleFont = std::make_unique<TextRenderer>("_Fonts/KingthingsWillow.ttf");
}

// Without the stadium's bounds the player and the ball would fly out of the stadium, and the
// obstacle's six hulls are paired with its six turning parts: anything else cannot be played.
void loadHulls(World& world) {
    if (loadCollisionHulls(boundsPath, world.hulls) == 0) {
        fatalError(std::string("ERROR: The stadium bounds give no hulls: ") + boundsPath);
    }
    std::vector<CollisionHull> obstacleHulls;
    loadCollisionHulls(obstacleBoundsPath, obstacleHulls);
    if (obstacleHulls.size() != obstacleHullCount) {
        fatalError(std::string("ERROR: The obstacle bounds need exactly six hulls: ") + obstacleBoundsPath);
    }
    world.hulls.insert(world.hulls.end(), obstacleHulls.begin(), obstacleHulls.end());
}

void rememberStart(World& world) {
    const Camera& camera = *world.camera;
    world.start.cameraTransform = camera.transform;
    world.start.cameraPrevious = camera.previousTransform;
    world.start.cameraPitch = camera.pitch;
    world.start.cameraVelocity = camera.velocity;
    world.start.ballTransform = world.ball->transform;
    world.start.hullTransforms.clear();
    for (const CollisionHull& hull : world.hulls) world.start.hullTransforms.push_back(hull.transform);
}

// The scene in the rules' order; import decides whether the models carry their meshes.
void buildScene(World& world, Importer import) {
    sceneRoot = requireModel(stadiumPath, import);
    world.goalMarkers = requireModel(goalMarkersPath, import);
    loadHulls(world);

    if (import == importModel) {
        std::shared_ptr<GeometryObject> sky = requireModel(skyPath, import);
        sky->setLuminanceOnly(true);
        sky->setBackground(true);
        sceneRoot->addChild(sky);
    }

    std::shared_ptr<GeometryObject> obstacle = requireModel(obstaclePath, import);
    if (!findObstacleParts(*obstacle, world.obstacleParts)) {
        fatalError(std::string("ERROR: The obstacle needs two parts with two parts each: ") + obstaclePath);
    }
    for (std::size_t i = 0; i < world.obstacleParts.size(); ++i)
        world.obstacleStart[i] = world.obstacleParts[i]->transform;
    sceneRoot->addChild(obstacle);

    world.camera = std::make_shared<Camera>(glm::translate(glm::mat4(1.0f), cameraStartPosition));
    world.camera->mouseSensitivity = launchOptions.mouseSensitivity;
    world.camera->makeActive();

    world.ball = requireModel(ballPath, import);
    world.ball->transform = glm::translate(glm::mat4(1.0f), ballSpawnPoint);

    sceneRoot->addChild(world.camera);
    sceneRoot->addChild(world.ball);
    rememberStart(world);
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

void restartWorld(World& world) {
    Camera& camera = *world.camera;
    camera.transform = world.start.cameraTransform;
    camera.previousTransform = world.start.cameraPrevious;
    camera.pitch = world.start.cameraPitch;
    camera.velocity = world.start.cameraVelocity;
    // A held ball hangs below the camera; the stadium takes it back.
    sceneRoot->addChild(world.ball);
    world.ball->transform = world.start.ballTransform;
    for (std::size_t i = 0; i < world.obstacleParts.size(); ++i)
        world.obstacleParts[i]->transform = world.obstacleStart[i];
    for (std::size_t i = 0; i < world.hulls.size() && i < world.start.hullTransforms.size(); ++i) {
        world.hulls[i].transform = world.start.hullTransforms[i];
    }
}

bool findObstacleParts(const GeometryObject& obstacle, std::array<std::shared_ptr<GeometryObject>, 6>& parts) {
    std::shared_ptr<GeometryObject> a = childAt(obstacle, 0);
    std::shared_ptr<GeometryObject> b = childAt(obstacle, 1);
    if (!a || !b) return false;
    parts = {a, childAt(*a, 0), childAt(*a, 1), b, childAt(*b, 0), childAt(*b, 1)};
    for (const auto& part : parts) {
        if (!part) return false;
    }
    return true;
}

std::unique_ptr<World> setUpWorld() {
    auto world = std::make_unique<World>();
    buildPrograms(*world);
    buildFonts(*world);
    buildScene(*world, importModel);
    buildSun(*world);
    return world;
}

std::unique_ptr<World> setUpRulesWorld() {
    auto world = std::make_unique<World>();
    buildScene(*world, importNodeTree);
    return world;
}

// The world set-up: programs, renderer, fonts, models, camera, ball and sun, built in a fixed order.
#pragma once

#include "particles/particle_system.h"
#include "render/scene_renderer.h"
#include "render/shader.h"
#include "scene/camera.h"
#include "scene/collision_hull.h"
#include "scene/geometry_object.h"
#include "scene/light.h"
#include "text/text_renderer.h"

#include <array>
#include <memory>
#include <vector>

// Where the player starts, and where the sun stands; it shines at the world's origin.
inline constexpr glm::vec3 cameraStartPosition{15.0f, 15.0f, 0.0f};
inline constexpr glm::vec3 sunWorldPosition{360.0f, 675.0f, 600.0f};

// Where everything the rules move stood when the world was set up: every game starts from it.
struct WorldStart {
    glm::mat4 cameraTransform{1.0f};
    glm::mat4 cameraPrevious{1.0f};
    glm::mat4 cameraPitch{1.0f};
    glm::vec3 cameraVelocity{0.0f};
    glm::mat4 ballTransform{1.0f};
    std::vector<glm::mat4> hullTransforms;
};

// What the set-up leaves for the frame loop. The scene tree itself hangs below sceneRoot.
struct World {
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() = default;

    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<ParticleSystem> particles;  // the fireworks; the firework events reach it
    Shader textProgram;
    Shader shadowQuadProgram;  // the shadow map's debug view; nothing draws with it
    std::unique_ptr<TextRenderer> hudFont;
    std::unique_ptr<TextRenderer> spareFont;  // the second HUD face; nothing draws with it
    std::unique_ptr<TextRenderer> helpTitleFont;
    std::shared_ptr<GeometryObject> goalMarkers;                   // never attached, never drawn
    std::vector<CollisionHull> hulls;                              // the stadium's bounds, then the obstacle's six
    std::array<std::shared_ptr<GeometryObject>, 6> obstacleParts;  // A, A0, A1, B, B0, B1
    std::array<glm::mat4, 6> obstacleStart;                        // the parts' transforms before the first step
    std::shared_ptr<Camera> camera;
    std::shared_ptr<GeometryObject> ball;
    std::shared_ptr<DirectionalLight> sun;
    WorldStart start;  // the rules' objects as set up
};

// Builds the world in the working directory's data; a model that does not import, an
// obstacle without its parts, or obstacle bounds without exactly six hulls end the program
// with a message naming the file and status 1.
std::unique_ptr<World> setUpWorld();

// What the rules play on (sceneRoot, goal markers, hulls, obstacle parts, camera and ball), read
// from the working directory's data without meshes, textures or a GL context: a replay's check
// runs on it. The same failures as setUpWorld end the program.
std::unique_ptr<World> setUpRulesWorld();

// Puts the player, the ball (back in the stadium, in no one's hands), the windmills and their
// hulls where the set-up left them, to the bit, so a new game in the same window plays as a game
// in a new world would, and its replay plays back exactly. Fireworks are not touched.
void restartWorld(World& world);

// The six turning parts of the obstacle model, or false when it lacks two parts of two parts each.
bool findObstacleParts(const GeometryObject& obstacle, std::array<std::shared_ptr<GeometryObject>, 6>& parts);

// The world set-up: programs, renderer, fonts, models, camera, ball and sun, built in a fixed order.
#pragma once

#include "core/key_switches.h"
#include "game/rules_world.h"
#include "particles/particle_system.h"
#include "render/ghost_pass.h"
#include "render/scene_renderer.h"
#include "render/shader.h"
#include "scene/camera.h"
#include "scene/geometry_object.h"
#include "scene/light.h"
#include "text/text_renderer.h"

#include <array>
#include <memory>
#include <vector>

// Where the sun stands; it shines at the world's origin.
inline constexpr glm::vec3 sunWorldPosition{360.0f, 675.0f, 600.0f};

using ObstacleParts = std::array<std::shared_ptr<GeometryObject>, 6>;  // A, A0, A1, B, B0, B1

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
    ObstacleParts obstacleParts;
    std::shared_ptr<Camera> camera;  // the active camera: the player as drawn
    std::shared_ptr<GeometryObject> ball;
    std::shared_ptr<DirectionalLight> sun;
    RulesWorld rules;      // what the rules play on as set up: every game starts from a copy
    KeySwitches switches;  // the help page, the sound's mute and the status line, as the keys left them
    std::unique_ptr<GhostPass> ghostPass;
    std::vector<GhostInstance> ghost;  // what the frame draws of a ghost; empty: none
};

// Builds the world in the working directory's data, the player turning at the given
// sensitivity; a model that does not import, an obstacle without its parts, or obstacle bounds
// without exactly six hulls end the program with a message naming the file and status 1.
std::unique_ptr<World> setUpWorld(float mouseSensitivity);

// What the rules play on, read from the working directory's data without meshes, textures, a
// GL context or the scene, with the player turning at the given sensitivity. The same failures
// as setUpWorld end the program.
RulesWorld requireRulesWorld(float mouseSensitivity);

// The scene shows the game: the player (the active camera), the ball (below the player while
// held, else the stadium) and the obstacle's parts stand where the game's rules' world has them.
void showGame(const RulesWorld& game, const GameState& state, World& world);

// The six turning parts of the obstacle model, or false when it lacks two parts of two parts each.
bool findObstacleParts(const GeometryObject& obstacle, ObstacleParts& parts);

// The world set-up: programs, renderer, fonts, models, camera, ball and sun, built in a fixed order.
#pragma once

#include "core/key_switches.h"
#include "check/level_library.h"
#include "game/rules_world.h"
#include "game/simulation.h"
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

// A level as drawn: the stadium it is played in (the scene's root while it is played) and the
// level's pieces below it, which the frame places where the game has them.
struct Stage {
    std::shared_ptr<GeometryObject> stadium;
    std::shared_ptr<SceneObject> pieces;  // Classic: the obstacle model; a level: its windmills, rings and blocks
    std::vector<std::shared_ptr<SceneObject>> windmillParts;  // three to a windmill: hub, blade, blade
    std::vector<float> windmillSizes;                         // one a windmill
    std::vector<std::shared_ptr<SceneObject>> rings;          // a level's rings (Classic's are the stadium's)
};

// The academy's pieces as imported once: each level's stage holds copies that share their meshes,
// so playing one level after another makes nothing new on the GPU.
struct PieceModels {
    std::shared_ptr<GeometryObject> arena;
    std::shared_ptr<GeometryObject> ring;
    std::shared_ptr<GeometryObject> windmill;
    std::shared_ptr<GeometryObject> block;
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
    ObstacleParts obstacleParts;     // Classic's windmills
    std::shared_ptr<Camera> camera;  // the active camera: the player as drawn
    std::shared_ptr<GeometryObject> sky;
    std::shared_ptr<GeometryObject> ball;
    std::shared_ptr<DirectionalLight> sun;
    RulesWorld rules;                   // what the rules play on as set up: every game starts from a copy
    LevelLibrary levels;                // Classic, the course and the player's own
    const KnownLevel* level = nullptr;  // the level played (levels holds it); Classic at start
    Stage stage;                        // the level as drawn
    Stage classicStage;                 // Classic's, kept while another level is played
    PieceModels pieces;                 // imported the first time a level needs them
    KeySwitches switches;               // the help page, the sound's mute and the status line, as the keys left them
    std::unique_ptr<GhostPass> ghostPass;
    std::vector<GhostInstance> ghost;  // what the frame draws of a ghost; empty: none
    std::vector<GhostInstance> marks;  // the ring a level counting rings in order wants next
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
// held, else the stadium), the windmills' parts and the level's rings stand where the game has
// them; a level that counts its rings in order marks the next.
void showGame(const GameSession& session, World& world);

// The level is played from now on: its rules' world, and its stage as the scene's root. False,
// with the problem, when its pieces cannot be read (the level played before stays).
bool useLevel(World& world, const KnownLevel& known, std::string& problem);

// The six turning parts of the obstacle model, or false when it lacks two parts of two parts each.
bool findObstacleParts(const GeometryObject& obstacle, ObstacleParts& parts);

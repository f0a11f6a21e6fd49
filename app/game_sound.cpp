// The game's sound from the world and the state.
#include "app/game_sound.h"

#include "game/game_rules.h"
#include "app/sound_events.h"
#include "app/world.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <iostream>

namespace {

Listener cameraListener(const Camera& camera) {
    Listener l;
    l.position = camera.worldPosition();
    l.front = camera.front();
    l.up = glm::vec3(glm::inverse(camera.viewMatrix())[1]);
    // The camera flies along its view; its velocity is kept in its own frame.
    l.velocity = l.front * camera.velocity.z;
    return l;
}

}  // namespace

GameSound::GameSound(bool acceptSilentOutput) : engine_(std::cout, acceptSilentOutput), soundscape_(engine_) {
    engine_.loadSounds(std::cerr);
}

namespace {

// The two windmills the whooshes come from: the player's nearest two, in the stage's order so
// that each keeps its own whoosh (Classic's are always A and B); a level may have fewer, and one
// that is not there stands so far away that it is not heard.
std::array<glm::vec3, 2> nearestWindmills(const World& world, const glm::vec3& ears) {
    const std::vector<std::shared_ptr<SceneObject>>& parts = world.stage.windmillParts;
    std::vector<std::pair<float, std::size_t>> hubs;
    for (std::size_t i = 0; i < parts.size(); i += partsPerWindmill) {
        hubs.emplace_back(glm::distance(parts[i]->worldPosition(), ears), i);
    }
    std::sort(hubs.begin(), hubs.end());
    if (hubs.size() > 2) hubs.resize(2);
    std::sort(hubs.begin(), hubs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::array<glm::vec3, 2> nearest{glm::vec3(1e6f), glm::vec3(1e6f)};
    for (std::size_t k = 0; k < hubs.size(); ++k) nearest[k] = parts[hubs[k].second]->worldPosition();
    return nearest;
}

}  // namespace

void GameSound::frame(const World& world, const GameState& state, const GameEvents& events, double time,
                      double timeLeftBefore) {
    if (!engine_.active()) return;
    SoundFrame f;
    f.time = time;
    f.listener = cameraListener(*world.camera);
    f.flightSpeed = world.camera->velocity.z;
    f.timeLeftBefore = timeLeftBefore;
    f.timeLeftAfter = state.timeLeft;
    f.windmills = nearestWindmills(world, f.listener.position);
    f.volume = launchOptions.volume;
    f.muted = world.switches.muted;
    // Each event happened at its own step; one without a step at the frame's time.
    std::vector<SoundEvent> heard =
        soundEvents(events, [time](const GameEvent& e) { return e.step > 0 ? stepTime(e.step) : time; });
    heard.insert(heard.end(), ghostGoals_.begin(), ghostGoals_.end());
    ghostGoals_.clear();
    soundscape_.update(heard, f);
}

void GameSound::ghostGoals(const std::vector<glm::vec3>& rings, double time) {
    if (!engine_.active()) return;
    for (const glm::vec3& ring : rings) {
        SoundEvent e;
        e.kind = SoundEventKind::GhostGoal;
        e.time = time;
        e.position = ring;
        ghostGoals_.push_back(e);
    }
}

// The audio row of the benchmark.
#include "audio_row.h"

#include "game/game_events.h"
#include "game/game_rules.h"
#include "app/game_sound.h"
#include "app/world.h"
#include "game/game_state.h"
#include "timing.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// What a busy game reports: a bounce every third of a second, a shot and a catch every second,
// a goal with its firework every 2.5 s.
GameEvents scriptedEvents(int frame, long step, const glm::vec3& ball) {
    GameEvents events;
    auto add = [&](EventKind kind, float speed = 0.0f, Hit hit = Hit::None) {
        GameEvent e;
        e.kind = kind;
        e.step = step;
        e.position = ball;
        e.speed = speed;
        e.hit = hit;
        e.velocity = kind == EventKind::Firework ? glm::vec3(0.0f, 73.0f, 0.0f) : glm::vec3(0.0f);
        events.push_back(e);
    };
    if (frame % 20 == 0) add(EventKind::Bounce, 12.0f, frame % 40 == 0 ? Hit::Windmill : Hit::Wall);
    if (frame % 60 == 0) add(EventKind::Shot);
    if (frame % 60 == 30) add(EventKind::Catch);
    if (frame % 150 == 0) {
        add(EventKind::Goal);
        add(EventKind::Firework);
    }
    return events;
}

}  // namespace

void runAudioRow(World& world, int frames, float timeStep, double frameMedianMs) {
    // Without a sound card the silent output stands in, unless the caller chose an output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    GameSound sound(true);
    std::vector<double> work;
    GameState state;
    state.timeLeft = 40.0;
    for (int frame = 0; frame < frames; ++frame) {
        const double t = frame * timeStep;
        // Round the pitch, flying: the listener moves, turns and passes both windmills.
        world.camera->transform = glm::rotate(
            glm::translate(glm::mat4(1.0f), glm::vec3(30.0f * std::cos(t * 0.5), 12.0f, 20.0f * std::sin(t * 0.5))),
            static_cast<float>(t), glm::vec3(0.0f, 1.0f, 0.0f));
        world.camera->velocity = glm::vec3(0.0f, 0.0f, 20.0f + 20.0f * std::sin(static_cast<float>(t)));
        const double timeLeftBefore = state.timeLeft;
        state.timeLeft -= timeStep;
        const long step = 1 + std::lround(t * stepsPerSecond);
        const GameEvents events = scriptedEvents(frame, step, world.ball->worldPosition());
        const WallClock::time_point start = WallClock::now();
        sound.frame(world, state, events, t, timeLeftBefore);
        work.push_back(millisecondsSince(start));
    }
    std::printf(
        "\nOur audio work per frame (ms)    p50      p95   (%d frames: events to cues, listener, loops, OpenAL "
        "calls)\n",
        frames);
    std::printf(
        "  sound                      %8.4f %8.4f   %.4f %% of the whole frame's median (at most 1 %%); "
        "%zu sounds playing at the end\n",
        median(work), percentile(work, 0.95), 100.0 * median(work) / frameMedianMs, sound.voicesPlaying());
}

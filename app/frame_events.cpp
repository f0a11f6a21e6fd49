// Frame events from state snapshots.
#include "app/frame_events.h"

#include "app/fireworks.h"
#include "app/game_rules.h"
#include "app/world.h"

#include <glm/geometric.hpp>

namespace {

// Within this of a hub the ball meets a windmill's arm or blade (arm reach 5, blade 2.6, the ball).
constexpr float windmillReach = 9.0f;

// Works out what happened in a frame by comparing two snapshots, so the game rules need not report
// it themselves. takeSnapshot is called before and after the rules run, and eventsBetween appends
// the differences to the list. Firework launches leave no trace in a snapshot, so FireworkEvents
// listens for them and appends to its list as they happen.
GameEvent event(EventKind kind, const glm::vec3& position) {
    GameEvent e;
    e.kind = kind;
    e.position = position;
    return e;
}

}  // namespace

FrameSnapshot takeSnapshot(const World& world, const GameState& state) {
    FrameSnapshot s;
    s.held = state.ballHeld;
    s.flying = state.ballInFlight;
    s.gameOver = state.gameOver;
    s.score = state.score;
    s.shotTime = state.shotTime;
    s.ball = world.ball->worldPosition();
    s.ballVelocity = state.ballVelocity;
    s.camera = world.camera->worldPosition();
    return s;
}

void eventsBetween(const FrameSnapshot& before, const FrameSnapshot& after, float deltaTime,
                   const glm::vec3 windmills[2], GameEvents& events) {
    if (!before.held && after.held) events.push_back(event(EventKind::Catch, after.ball));
    // A changed shotTime reveals a new shot even when the ball was flying in both snapshots.
    // Testing for a shot first also keeps its new velocity from being taken for a bounce.
    const bool shot = after.flying && (!before.flying || after.shotTime != before.shotTime);
    if (shot) {
        GameEvent e = event(EventKind::Shot, after.camera);
        e.velocity = after.ballVelocity;
        // The step adds gravity after the collision, so it is taken off again to get the velocity
        // straight after the bounce.
        events.push_back(e);
    } else if (before.flying && after.flying) {
        // A bounce reflects the velocity off the surface at half speed: v' = (v - 2 (v.n) n) / 2,
        // so v - 2 v' = 2 (v.n) n, twice the speed into the surface.
        const glm::vec3 fallen = after.ballVelocity - ballGravity * deltaTime;
        const glm::vec3 turned = before.ballVelocity - 2.0f * fallen;
        // A ball at (10, 0, 0) meeting a wall head-on leaves at (-5, 0, 0); turned is then (20, 0,
        // 0) and into is 10.
        const float into = 0.5f * glm::length(turned);
        // Tests the change in velocity, not into, which is half the ball's speed even in free
        // flight. The tolerance absorbs rounding from adding and removing gravity.
        if (glm::length(fallen - before.ballVelocity) > 0.01f) {
            GameEvent e = event(EventKind::Bounce, before.ball);
            e.speed = into;
            e.velocity = fallen;
            const bool nearWindmill = glm::distance(before.ball, windmills[0]) < windmillReach ||
                                      glm::distance(before.ball, windmills[1]) < windmillReach;
            e.hit = nearWindmill ? Hit::Windmill : Hit::Wall;
            events.push_back(e);
        }
    }
    // One event per point: from 3 to 5 the events carry scores 4 and 5.
    for (int goal = before.score; goal < after.score; ++goal) {
        GameEvent e = event(EventKind::Goal, after.ball);
        e.score = goal + 1;
        events.push_back(e);
    }
    if (!before.gameOver && after.gameOver) {
        GameEvent e = event(EventKind::GameOver, after.camera);
        e.score = after.score;
        events.push_back(e);
    }
}

FireworkEvents::FireworkEvents(GameEvents& events) {
    // The listener keeps a reference to events, so the list must outlive this object.
    setFireworkListener([&events](const FireworkLaunch& launch) {
        GameEvent e;
        e.kind = EventKind::Firework;
        e.position = launch.position;
        e.velocity = launch.velocity;
        e.colour = launch.colour;
        events.push_back(e);
    });
}

FireworkEvents::~FireworkEvents() {
    setFireworkListener(nullptr);
}

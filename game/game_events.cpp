// The events' constructors.
#include "game/game_events.h"

// Fields a kind does not set keep the struct's defaults, such as ring -1 and Hit::None, so a
// listener must read only those its kind fills.
GameEvent GameEvent::of(EventKind kind, long step) {
    GameEvent e;
    e.kind = kind;
    e.step = step;
    return e;
}

GameEvent GameEvent::shot(long step, const glm::vec3& where, const glm::vec3& velocity) {
    GameEvent e = of(EventKind::Shot, step);
    e.position = where;
    e.velocity = velocity;
    return e;
}

GameEvent GameEvent::caught(long step, const glm::vec3& where) {
    GameEvent e = of(EventKind::Catch, step);
    e.position = where;
    return e;
}

// The rules pass the speed before the response and the velocity after it; where is the position
// tested against the hull, not the one the body is put back to.
GameEvent GameEvent::bounce(long step, bool player, Hit hit, const glm::vec3& where, float speed,
                            const glm::vec3& velocity) {
    GameEvent e = of(EventKind::Bounce, step);
    e.player = player;
    e.hit = hit;
    e.position = where;
    e.speed = speed;
    e.velocity = velocity;
    return e;
}

// The score already counts this goal: the first one reports 1.
GameEvent GameEvent::goal(long step, int ring, int score, const glm::vec3& where) {
    GameEvent e = of(EventKind::Goal, step);
    e.ring = ring;
    e.score = score;
    e.position = where;
    return e;
}

GameEvent GameEvent::respawn(long step, const glm::vec3& where) {
    GameEvent e = of(EventKind::Respawn, step);
    e.position = where;
    return e;
}

// The random speed is already drawn into launch, so a listener needs no draw of its own.
GameEvent GameEvent::firework(long step, const FireworkLaunch& launch) {
    GameEvent e = of(EventKind::Firework, step);
    e.position = launch.position;
    e.velocity = launch.velocity;
    e.colour = launch.colour;
    return e;
}

GameEvent GameEvent::gameOver(long step, int score) {
    GameEvent e = of(EventKind::GameOver, step);
    e.score = score;
    return e;
}

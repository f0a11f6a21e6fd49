// Collision probe: how often a fast ball or player that really meets a hull passes through it
// in the game, at several frame rates. It loads the rules' world from the run folder's data and
// plays each path through the game's own frame steps (the same function the game loop calls),
// and counts a path as stopped when a step within the path's time reports a bounce of the mover
// (in front of the rotor stands the windmill's tower, a wall hull, which may stop it first).
#include "game/simulation.h"
#include "app/world.h"
#include "check/world_data.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

const float frameRates[] = {60.0f, 15.0f, 4.0f, 2.0f};

enum class Mover { Ball, Player };

struct Case {
    const char* name;
    Mover mover;
    bool windmill;     // the rotor's hulls, or the walls' (the windmills then stand far away)
    float speed;       // along +x
    float seconds;     // how long the path is followed
    glm::vec3 lo, hi;  // where paths start
};

struct Path {
    glm::vec3 start;
    double startTime;  // the windmills' time at the start, a whole number of steps
};

class Probe {
public:
    explicit Probe(const RulesWorld& world) : world_(world), start_(world.obstacleStart) {}

    // Where the path really goes, sampled every half millisecond, and whether it comes within
    // the mover's margin of a probed hull while the windmills turn.
    bool meets(const Case& c, const Path& path) {
        const float margin = c.mover == Mover::Ball ? ballHullMargin : playerHullMargin;
        const auto [first, last] = probedHulls(c);
        const float dt = 0.0005f;
        const int samples = static_cast<int>(c.seconds / dt);
        for (int n = 0; n <= samples; ++n) {
            const float t = static_cast<float>(n) * dt;
            glm::vec3 p = path.start + glm::vec3(c.speed * t, 0.0f, 0.0f);
            if (c.mover == Mover::Ball) p += 0.5f * ballGravity * t * t;
            if (!nearProbed(c, p)) continue;
            if (c.windmill) followObstacle(world_.hulls, placeObstacle(start_, world_.windmills, path.startTime + t));
            for (std::size_t i = first; i < last; ++i) {
                if (world_.hulls[i].contains(p, margin)) return true;
            }
        }
        return false;
    }

    // Plays the path in the game at the frame rate; true when a step reported the bounce.
    bool stopped(const Case& c, const Path& path, float fps) {
        GameState state;
        RulesWorld world = world_;
        CameraMotion& camera = world.camera;
        // Facing +x (the body turned a quarter about its up axis), level.
        camera.transform = glm::rotate(glm::translate(glm::mat4(1.0f), c.mover == Mover::Player ? path.start : parked),
                                       glm::radians(90.0f), glm::vec3(0, 1, 0));
        camera.previousTransform = camera.transform;
        camera.pitch = glm::mat4(1.0f);
        camera.velocity = glm::vec3(0.0f, 0.0f, c.mover == Mover::Player ? c.speed : 0.0f);
        world.ball = glm::translate(glm::mat4(1.0f), c.mover == Mover::Ball ? path.start : parked);
        if (c.mover == Mover::Ball) {
            state.ballInFlight = true;
            state.ballVelocity = glm::vec3(c.speed, 0.0f, 0.0f);
        }
        // The windmills' time runs from the path's start; for the walls they stand far away.
        if (c.windmill) {
            world.obstacleStart = placeObstacle(start_, world_.windmills, path.startTime);
        } else {
            world.obstacleStart[0] = glm::translate(glm::mat4(1.0f), glm::vec3(0, 10000, 0)) * start_[0];
            world.obstacleStart[3] = glm::translate(glm::mat4(1.0f), glm::vec3(0, 10000, 0)) * start_[3];
        }
        world.obstacle = world.obstacleStart;

        GameSession session(world, 1, state);
        StepClock clock;
        GameEvents events;
        StepInput hold;
        hold.forward = c.mover == Mover::Player;  // thrust matches the drag at 40
        // Whole frames, but only the steps within the path's time count, whatever the frame rate.
        const long lastStep = static_cast<long>(c.seconds * stepsPerSecond);
        while (session.steps() < lastStep) {
            events.clear();
            runFrameSteps(
                session, clock, 1.0 / fps, [&hold] { return hold; }, events);
            for (const GameEvent& e : events) {
                if (e.kind == EventKind::Bounce && e.player == (c.mover == Mover::Player) && e.step <= lastStep) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::pair<std::size_t, std::size_t> probedHulls(const Case& c) const {
        const std::size_t n = world_.hulls.size();
        return c.windmill ? std::make_pair(n - obstacleHullCount, n)
                          : std::make_pair(std::size_t{0}, n - obstacleHullCount);
    }

    // Only points near what is probed can meet it: the +x rotor turns within about 10 of its
    // hub (26, 13, 0); the +x end wall starts at 60.
    static bool nearProbed(const Case& c, const glm::vec3& p) {
        return c.windmill ? glm::distance(p, glm::vec3(26, 13, 0)) < 14.0f : p.x > 55.0f;
    }

    const glm::vec3 parked{-30.0f, 30.0f, -30.0f};  // the one not probed, out of the way
    RulesWorld world_;                              // as set up; each played path starts from a copy
    const ObstaclePose start_;
};

}  // namespace

int main() {
    if (!std::filesystem::exists("vortball-data.txt")) {
        std::fprintf(stderr, "collision probe: run it in the game's run folder (build/run)\n");
        return 1;
    }
    std::string problem;
    const std::optional<RulesWorld> world = loadRulesWorld(defaultMouseSensitivity, problem);
    if (!world) {
        std::fprintf(stderr, "collision probe: %s\n", problem.c_str());
        return 1;
    }
    Probe probe(*world);
    const Case cases[] = {
        // Through the +x windmill's rotor (hub at x 26, height 13).
        {"ball at 50 into the rotor", Mover::Ball, true, 50.0f, 0.6f, {5, 6, -8}, {5, 20, 8}},
        {"ball at 90 into the rotor", Mover::Ball, true, 90.0f, 0.35f, {5, 6, -8}, {5, 20, 8}},
        {"player at 40 into the rotor", Mover::Player, true, 40.0f, 0.7f, {5, 6, -8}, {5, 20, 8}},
        // Into the +x end wall (x 60, 20 thick), from the middle of the pitch.
        {"ball at 50 into the end wall", Mover::Ball, false, 50.0f, 1.4f, {0, 5, -20}, {0, 25, 20}},
        {"ball at 90 into the end wall", Mover::Ball, false, 90.0f, 0.8f, {0, 5, -20}, {0, 25, 20}},
        {"player at 40 into the end wall", Mover::Player, false, 40.0f, 1.6f, {0, 5, -20}, {0, 25, 20}},
    };
    const int trials = 2000;
    std::printf(
        "Paths along +x that truly meet a hull (%d tries each, checked every half millisecond), played\n"
        "through the game's frame steps; the share the game lets through, at 60, 15, 4 and 2 frames per second:\n\n",
        trials);
    std::printf("%-34s %6s %10s %10s %10s %10s\n", "", "hits", "60 fps", "15 fps", "4 fps", "2 fps");
    std::vector<std::string> cells;
    for (const Case& c : cases) {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int hits = 0;
        int missed[4] = {0, 0, 0, 0};
        for (int trial = 0; trial < trials; ++trial) {
            const glm::vec3 start = c.lo + (c.hi - c.lo) * glm::vec3(unit(random), unit(random), unit(random));
            const Path path{start, stepTime(static_cast<long>(unit(random) * 60.0f * stepsPerSecond))};
            if (!probe.meets(c, path)) continue;  // misses for real
            ++hits;
            for (int f = 0; f < 4; ++f) missed[f] += !probe.stopped(c, path, frameRates[f]);
        }
        std::printf("%-34s %6d", c.name, hits);
        for (int f = 0; f < 4; ++f) {
            const double percent = hits ? 100.0 * missed[f] / hits : 0.0;
            std::printf(" %9.1f%%", percent);
            char cell[160];
            std::snprintf(cell, sizeof cell, "probe: %s at %g fps: %d hits, %.1f%% missed", c.name, frameRates[f], hits,
                          percent);
            cells.push_back(cell);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("\n");
    for (const std::string& cell : cells) std::printf("%s\n", cell.c_str());
    return 0;
}

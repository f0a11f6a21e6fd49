// Collision probe: how often the once-a-frame inside test misses a fast ball or player that
// really passes through a hull, at several frame rates. It loads the real hull files from the
// working directory (the run folder) and turns the windmills with the game's own rules.
#include "app/game_rules.h"
#include "scene/collision_hull.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Scene {
    std::vector<CollisionHull> hulls;  // the obstacle's six are the last
    ObstacleParts parts;
    std::array<glm::mat4, 6> start;  // the parts' transforms at the first frame
};

// The parts as plain scene objects, recovered from the obstacle hulls' starting placements
// (A, A*A0, A*A1, B, B*B0, B*B1), so the game's own rules can turn them.
bool loadScene(Scene& scene) {
    loadCollisionHulls("_3D/vortballStadium/bounds_4.dae", scene.hulls);
    std::vector<CollisionHull> obstacle;
    loadCollisionHulls("_3D/vortballStadium/obstacle_bounds2.dae", obstacle);
    if (scene.hulls.empty() || obstacle.size() != obstacleHullCount) return false;
    scene.hulls.insert(scene.hulls.end(), obstacle.begin(), obstacle.end());
    const glm::mat4 a = obstacle[0].transform, b = obstacle[3].transform;
    scene.start = {a, glm::inverse(a) * obstacle[1].transform, glm::inverse(a) * obstacle[2].transform,
                   b, glm::inverse(b) * obstacle[4].transform, glm::inverse(b) * obstacle[5].transform};
    for (std::size_t i = 0; i < 6; ++i) scene.parts[i] = std::make_shared<GeometryObject>(scene.start[i]);
    return true;
}

// The windmills as they stand after t seconds of play.
void setTime(Scene& scene, float t) {
    for (std::size_t i = 0; i < 6; ++i) scene.parts[i]->transform = scene.start[i];
    turnObstacle(scene.parts, t);
    followObstacle(scene.hulls, scene.parts);
}

bool insideAny(const Scene& scene, std::size_t first, std::size_t last, const glm::vec3& p, float margin) {
    for (std::size_t i = first; i < last; ++i) {
        if (scene.hulls[i].contains(p, margin)) return true;
    }
    return false;
}

struct Run {
    glm::vec3 start;
    glm::vec3 velocity;
    float startTime;
    bool gravity;
};

// Whether any sample of the path, taken every step seconds from the start, is inside a hull of
// [first, last); the path runs for the given seconds, and the windmills turn as it goes.
bool seen(Scene& scene, const Run& run, float step, float seconds, std::size_t first, std::size_t last, float margin) {
    glm::vec3 p = run.start, v = run.velocity;
    for (float t = 0.0f; t <= seconds; t += step) {
        setTime(scene, run.startTime + t);
        if (insideAny(scene, first, last, p, margin)) return true;
        if (run.gravity) v += glm::vec3(0.0f, -18.0f, 0.0f) * step;
        p += v * step;
    }
    return false;
}

void probe(const char* what, Scene& scene, std::size_t first, std::size_t last, float margin, float speed,
           float seconds, bool gravity, const glm::vec3& lo, const glm::vec3& hi) {
    const float steps[] = {1.0f / 60.0f, 1.0f / 15.0f, 0.25f, 0.5f};
    const int trials = 2000;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0;
    int caught[4] = {0, 0, 0, 0};
    for (int trial = 0; trial < trials; ++trial) {
        const glm::vec3 start = lo + (hi - lo) * glm::vec3(unit(random), unit(random), unit(random));
        const Run run{start, glm::vec3(speed, 0.0f, 0.0f), 60.0f * unit(random), gravity};
        if (!seen(scene, run, 0.0005f, seconds, first, last, margin)) continue;  // misses for real
        ++hits;
        for (int s = 0; s < 4; ++s) {
            // The first sample falls anywhere within a frame's step from the start.
            Run shifted = run;
            const float phase = unit(random) * steps[s];
            shifted.start += run.velocity * phase;
            shifted.startTime += phase;
            caught[s] += seen(scene, shifted, steps[s], seconds, first, last, margin);
        }
    }
    std::printf("%-34s %6d", what, hits);
    for (int s = 0; s < 4; ++s) std::printf(" %9.1f%%", hits ? 100.0 * (hits - caught[s]) / hits : 0.0);
    std::printf("\n");
}

}  // namespace

int main() {
    Scene scene;
    if (!loadScene(scene)) {
        std::fprintf(stderr, "collision probe: run it in the game's run folder (build/run)\n");
        return 1;
    }
    const std::size_t n = scene.hulls.size();
    const std::size_t obstacle = n - obstacleHullCount;
    std::printf("Paths along +x that truly meet a hull (2000 tries each), and the share of them the game's\n"
                "once-a-frame test misses at 60, 15, 4 and 2 frames per second:\n\n");
    std::printf("%-34s %6s %10s %10s %10s %10s\n", "", "hits", "60 fps", "15 fps", "4 fps", "2 fps");
    // Through the +x windmill's rotor (hub at x 26, height 13).
    probe("ball at 50 into the rotor", scene, obstacle, n, ballHullMargin, 50.0f, 0.6f, true, {5, 6, -8}, {5, 20, 8});
    probe("ball at 90 into the rotor", scene, obstacle, n, ballHullMargin, 90.0f, 0.35f, true, {5, 6, -8}, {5, 20, 8});
    probe("player at 40 into the rotor", scene, obstacle, n, playerHullMargin, 40.0f, 0.7f, false, {5, 6, -8}, {5, 20, 8});
    // Into the +x end wall (x 60, 20 thick), from the middle of the pitch.
    probe("ball at 50 into the end wall", scene, 0, obstacle, ballHullMargin, 50.0f, 1.4f, false, {0, 5, -20}, {0, 25, 20});
    probe("ball at 90 into the end wall", scene, 0, obstacle, ballHullMargin, 90.0f, 0.8f, false, {0, 5, -20}, {0, 25, 20});
    return 0;
}

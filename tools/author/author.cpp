// The author's play: chase the ball, then at each moment of holding it try aims on copies of the
// game (the rules are deterministic, so a copy played forward is what will happen) and take the
// one that scores soonest; with none, fly toward the ring and try again as things turn and move.
#include "tools/author/author.h"

#include "files/level_file.h"
#include "game/game_rules.h"
#include "game/simulation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>

namespace {

const float degrees = 0.017453292f;

// How often the author looks for a shot while holding the ball: every this many steps.
constexpr int decisionSteps = 12;
// The error in the flight's direction the author lets be, degrees.
constexpr float steeringSlack = 3.0f;
// A flight lasts flightTime; nothing after the respawn is the shot's.
const long flightSteps = static_cast<long>(flightTime * stepsPerSecond) + 2;

struct Aim {
    float yaw = 0.0f;    // degrees about the vertical, 0 along +z, 90 along +x
    float pitch = 0.0f;  // degrees, up positive
};

float wrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

Aim currentAim(const RulesWorld& world) {
    const glm::vec3 f = playerFront(world);
    return {std::atan2(f.x, f.z) / degrees, std::asin(std::clamp(f.y, -1.0f, 1.0f)) / degrees};
}

Aim aimAlong(const glm::vec3& d) {
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    return {std::atan2(d.x, d.z) / degrees, std::atan2(d.y, horizontal) / degrees};
}

// Which way a cursor move turns the view, measured once on the rules themselves rather than
// assumed: degrees of yaw and pitch for one cursor unit right and up.
struct LookGain {
    float yawPerX = 0.0f;
    float pitchPerY = 0.0f;
};

LookGain measureGain(const RulesWorld& world) {
    LookGain gain;
    RulesWorld probe = world;
    const Aim before = currentAim(probe);
    processMouseMovement(probe.camera, 1.0f, 0.0f);
    gain.yawPerX = wrapDegrees(currentAim(probe).yaw - before.yaw);
    probe = world;
    processMouseMovement(probe.camera, 0.0f, 1.0f);
    gain.pitchPerY = currentAim(probe).pitch - before.pitch;
    return gain;
}

// The look of one step toward an aim, no faster than the author turns; arrived when this step
// reaches it.
StepInput lookToward(const RulesWorld& world, const LookGain& gain, Aim target, bool& arrived) {
    target.pitch = std::clamp(target.pitch, -80.0f, 80.0f);
    const Aim now = currentAim(world);
    const float dy = wrapDegrees(target.yaw - now.yaw);
    const float dp = target.pitch - now.pitch;
    arrived = std::fabs(dy) <= authorTurnPerStep && std::fabs(dp) <= authorTurnPerStep;
    StepInput input;
    input.lookX = std::clamp(dy, -authorTurnPerStep, authorTurnPerStep) / gain.yawPerX;
    input.lookY = std::clamp(dp, -authorTurnPerStep, authorTurnPerStep) / gain.pitchPerY;
    return input;
}

float forwardSpeed(const RulesWorld& world) {
    return world.camera.velocity.z;
}

// Where a shot must leave toward to reach a point: the ball starts at the player at speed and
// falls under the ball's gravity; the low arc, or the high one. None out of reach.
std::optional<Aim> ballisticAim(const glm::vec3& from, const glm::vec3& to, float speed, bool high,
                                float& flightSeconds) {
    const glm::vec3 d = to - from;
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const float g = -ballGravity.y;
    const float yaw = std::atan2(d.x, d.z) / degrees;
    if (horizontal < 0.5f) {
        flightSeconds = std::fabs(d.y) / speed;
        return Aim{yaw, d.y >= 0.0f ? 80.0f : -80.0f};
    }
    const float s2 = speed * speed;
    const float discriminant = s2 * s2 - g * (g * horizontal * horizontal + 2.0f * d.y * s2);
    if (discriminant < 0.0f) return std::nullopt;
    const float root = std::sqrt(discriminant);
    const float tangent = (s2 + (high ? root : -root)) / (g * horizontal);
    const float pitch = std::atan(tangent);
    flightSeconds = horizontal / (speed * std::cos(pitch));
    return Aim{yaw, pitch / degrees};
}

// A shot tried on a copy of the game: the turn to its aim, the click, and the flight.
struct Trial {
    Aim aim;
    std::vector<StepInput> inputs;  // the turn, the last with the click
    bool scored = false;
    long goalStep = 0;
    float miss = 1e9f;  // the flight's closest pass to the ring aimed at
    int bounces = 0;    // off walls, blocks and windmills on the way
};

class Author {
public:
    Author(const Level& level, const RulesWorld& world, std::uint64_t seed, bool verbose)
        : level_(level), session_(world, seed), gain_(measureGain(world)), verbose_(verbose) {
        game_.seed = seed;
    }
    // The author in a game already under way.
    Author(const Level& level, const GameSession& session)
        : level_(level), session_(session), gain_(measureGain(session.world())), verbose_(false) {}

    // Whether the plain shot at the first ring, aimed by the ball's arc alone, scores from here now.
    bool straightShotScores() {
        const RulesWorld& world = session_.world();
        float seconds = 0.0f;
        const std::optional<Aim> aim =
            ballisticAim(playerPosition(world), world.rings[0].centre, shotSpeed, false, seconds);
        return aim && tryShot(*aim, 0).scored;
    }

    AuthorGame play() {
        if (verbose_) {
            std::printf("  a cursor unit right turns %.3f degrees of yaw, one up %.3f of pitch\n", gain_.yawPerX,
                        gain_.pitchPerY);
        }
        const long lastStep = static_cast<long>(std::ceil(level_.rules.timeLimit * stepsPerSecond)) + 1;
        while (true) {
            const GameState& state = session_.state();
            if (state.gameOver && (level_.timed() || !state.ballInFlight)) break;
            if (session_.steps() > lastStep + flightSteps) break;
            step(nextInput());
        }
        game_.result.goals = session_.state().score;
        if (level_.timed() && session_.state().finishedAtStep > 0) {
            game_.result.seconds = stepTime(session_.state().finishedAtStep);
        }
        game_.stepsPlayed += session_.steps();
        return game_;
    }

private:
    void step(const StepInput& input) {
        GameEvents events;
        session_.step(input, events);
        game_.steps.push_back(input);
        for (const GameEvent& event : events) {
            if (event.kind == EventKind::Shot) respawnAt_.reset();
            if (event.kind == EventKind::Goal && verbose_) {
                std::printf("  %6.2f s  goal %d through ring %d\n", stepTime(event.step), event.score, event.ring + 1);
            }
        }
    }

    StepInput nextInput() {
        if (!planned_.empty()) {
            const StepInput input = planned_.front();
            planned_.pop_front();
            return input;
        }
        const GameState& state = session_.state();
        if (state.gameOver) return StepInput{};
        if (state.ballHeld) return holding();
        if (state.ballInFlight) return flyTo(respawnPoint(), true);
        sinceSearch_ = decisionSteps;
        failures_ = 0;
        return flyTo(ballPosition(session_.world(), false), false);
    }

    // The rings a goal may go through now.
    std::vector<int> targets() const {
        std::vector<int> rings;
        const int count = static_cast<int>(session_.world().rings.size());
        if (level_.rules.scoring == Scoring::InOrder) {
            rings.push_back(session_.state().nextRing % count);
        } else {
            for (int i = 0; i < count; ++i) rings.push_back(i);
        }
        return rings;
    }

    StepInput holding() {
        if (++sinceSearch_ >= decisionSteps) {
            sinceSearch_ = 0;
            std::optional<Trial> shot = findShot();
            if (shot) {
                if (verbose_) {
                    const glm::vec3 at = playerPosition(session_.world());
                    std::printf(
                        "  %6.2f s  from [%.0f, %.0f, %.0f] at yaw %.1f pitch %.1f, %d bounces, goal at %.2f s (%ld "
                        "trials)\n",
                        session_.time(), at.x, at.y, at.z, shot->aim.yaw, shot->aim.pitch, shot->bounces,
                        stepTime(shot->goalStep), game_.trials);
                }
                planned_.assign(shot->inputs.begin() + 1, shot->inputs.end());
                failures_ = 0;
                return shot->inputs.front();
            }
            ++failures_;
        }
        return flyTo(shootingSpot(), true);
    }

    // Where to carry the ball when no shot scores from here: before the nearest ring that counts,
    // on the side the player is, a little above its centre (the ball falls).
    glm::vec3 shootingSpot() const {
        const glm::vec3 player = playerPosition(session_.world());
        glm::vec3 best(0.0f);
        float bestDistance = 1e9f;
        for (int r : targets()) {
            const GoalRing& ring = session_.world().rings[static_cast<std::size_t>(r)];
            const RingPose pose = ringPoseAt(ring, session_.time());
            const float side = glm::dot(player - pose.centre, pose.facing) >= 0.0f ? 1.0f : -1.0f;
            glm::vec3 spot = pose.centre + pose.facing * side * 16.0f + glm::vec3(0.0f, 2.0f, 0.0f);
            spot = glm::clamp(spot, playVolumeLow + 3.0f, playVolumeHigh - 3.0f);
            const float distance = glm::distance(player, spot);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = spot;
            }
        }
        return best;
    }

    // Steer toward a point with W, and brake with S before it when asked to stop there.
    StepInput flyTo(const glm::vec3& point, bool stop) {
        const RulesWorld& world = session_.world();
        const glm::vec3 offset = point - playerPosition(world);
        const float distance = glm::length(offset);
        const Aim now = currentAim(world);
        const Aim want = aimAlong(offset);
        const float off = std::max(std::fabs(wrapDegrees(want.yaw - now.yaw)), std::fabs(want.pitch - now.pitch));
        // Steering leaves small errors alone, as a hand on a mouse does: the catch reaches 5 units,
        // and the look stays still for runs of steps (which the replay keeps as one record).
        bool arrived = false;
        StepInput input =
            distance > 0.5f && off > steeringSlack ? lookToward(world, gain_, want, arrived) : StepInput{};
        const float speed = forwardSpeed(world);
        const float brakingDistance = speed * speed / (2.0f * playerThrust) + 1.5f;
        if (stop && distance < brakingDistance) {
            input.back = speed > 0.5f;
        } else if (off < 45.0f) {
            input.forward = true;
        } else if (speed > 4.0f) {
            input.back = true;  // turning: slow down rather than fly off
        }
        return input;
    }

    // Where the ball comes back after the flight in the air: the rules decide it now (the respawn
    // draws from the game's random sequence, which no input of the player's touches), so a copy
    // of the game tells.
    glm::vec3 respawnPoint() {
        if (respawnAt_) return *respawnAt_;
        GameSession copy = session_;
        GameEvents events;
        for (long i = 0; i < flightSteps + 2 && copy.state().ballInFlight; ++i) copy.step(StepInput{}, events);
        game_.stepsPlayed += copy.steps() - session_.steps();
        respawnAt_ = ballPosition(copy.world(), copy.state().ballHeld);
        return *respawnAt_;
    }

    Trial tryShot(Aim aim, int ring) {
        ++game_.trials;
        Trial trial;
        trial.aim = aim;
        GameSession copy = session_;
        GameEvents events;
        for (int i = 0; i < 400; ++i) {
            bool arrived = false;
            StepInput input = lookToward(copy.world(), gain_, aim, arrived);
            input.shoot = arrived;
            trial.inputs.push_back(input);
            copy.step(input, events);
            if (arrived) break;
        }
        if (!copy.state().ballInFlight) {
            game_.stepsPlayed += copy.steps() - session_.steps();
            return trial;
        }
        const GoalRing& target = copy.world().rings[static_cast<std::size_t>(ring)];
        for (long i = 0; i < flightSteps && copy.state().ballInFlight; ++i) {
            events.clear();
            copy.step(StepInput{}, events);
            for (const GameEvent& event : events) {
                if (event.kind == EventKind::Bounce && !event.player) ++trial.bounces;
                if (event.kind == EventKind::Goal) {
                    trial.scored = true;
                    trial.goalStep = event.step;
                    trial.miss = 0.0f;
                }
            }
            if (trial.scored) break;
            if (level_.timed() && copy.state().gameOver) break;
            const glm::vec3 ball = ballPosition(copy.world(), false);
            const RingPose pose =
                target.moves() ? ringPoseAt(target, copy.time()) : RingPose{target.centre, target.facing};
            trial.miss = std::min(trial.miss, glm::distance(ball, pose.centre));
        }
        game_.stepsPlayed += copy.steps() - session_.steps();
        return trial;
    }

    // From an aim, the neighbour that passes nearest the ring, in steps that shrink: a goal
    // found, or the best pass once the steps are too fine to matter.
    Trial refine(Aim aim, int ring, float stepDegrees, int budget) {
        Trial best = tryShot(aim, ring);
        --budget;
        while (!best.scored && budget > 0 && stepDegrees > 0.05f) {
            bool moved = false;
            const Aim centre = best.aim;
            for (const auto& [dy, dp] :
                 {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
                if (budget-- <= 0) break;
                Trial t = tryShot({centre.yaw + dy * stepDegrees, centre.pitch + dp * stepDegrees}, ring);
                if (t.scored || t.miss < best.miss) {
                    best = std::move(t);
                    moved = true;
                    if (best.scored) break;
                }
            }
            if (!moved) stepDegrees *= 0.5f;
        }
        return best;
    }

    static bool sooner(const std::optional<Trial>& found, const Trial& t) {
        return t.scored && (!found || t.goalStep < found->goalStep);
    }

    std::optional<Trial> findShot() {
        std::optional<Trial> found;
        const RulesWorld& world = session_.world();
        const glm::vec3 from = playerPosition(world);
        const float speed = std::max(forwardSpeed(world), 0.0f) + shotSpeed;
        for (int ring : targets()) {
            const GoalRing& r = world.rings[static_cast<std::size_t>(ring)];
            for (bool high : {false, true}) {
                // The ring where the ball would meet it: its flight time depends on where that is.
                float seconds = 0.3f;
                std::optional<Aim> aim;
                for (int i = 0; i < 4; ++i) {
                    const glm::vec3 at = r.moves() ? ringPoseAt(r, session_.time() + 0.15 + seconds).centre : r.centre;
                    aim = ballisticAim(from, at, speed, high, seconds);
                    if (!aim) break;
                }
                if (!aim) continue;
                const Trial t = refine(*aim, ring, 1.0f, 24);
                if (sooner(found, t)) found = t;
            }
        }
        // Nothing straight: after a while of trying, bank shots and lobs from anywhere around.
        if (!found && failures_ >= 3 && failures_ % 6 == 3) {
            std::vector<Trial> coarse;
            for (int ring : targets()) {
                for (int yawStep = -30; yawStep < 30; ++yawStep) {
                    const float yaw = 6.0f * static_cast<float>(yawStep);
                    for (int pitchStep = -4; pitchStep <= 10; ++pitchStep) {
                        const float pitch = 6.0f * static_cast<float>(pitchStep);
                        Trial t = tryShot({yaw, pitch}, ring);
                        if (sooner(found, t)) found = t;
                        coarse.push_back(std::move(t));
                    }
                }
                if (found) break;
                std::sort(coarse.begin(), coarse.end(), [](const Trial& a, const Trial& b) { return a.miss < b.miss; });
                for (std::size_t i = 0; i < std::min<std::size_t>(coarse.size(), 5); ++i) {
                    const Trial t = refine(coarse[i].aim, ring, 2.0f, 40);
                    if (sooner(found, t)) found = t;
                }
                coarse.clear();
            }
        }
        return found;
    }

    const Level& level_;
    GameSession session_;
    LookGain gain_;
    bool verbose_;
    AuthorGame game_;
    std::deque<StepInput> planned_;
    std::optional<glm::vec3> respawnAt_;
    int sinceSearch_ = decisionSteps;
    int failures_ = 0;
};

}  // namespace

double straightShotOpening(const Level& level, const RulesWorld& world, int samples) {
    RulesWorld start = world;
    const glm::vec3 from = level.rules.ballSpawn;
    placePlayer(start.camera, from, aimAlong(world.rings[0].centre - from).yaw, 0.0f);
    start.ball = glm::translate(glm::mat4(1.0f), carryOffset);
    GameState held;
    held.timeLeft = level.rules.timeLimit;
    held.ballHeld = true;
    GameSession session(start, 1, held);
    const long spacing = static_cast<long>(level.rules.timeLimit * stepsPerSecond * 0.5) / samples;
    int open = 0;
    GameEvents events;
    for (int i = 0; i < samples; ++i) {
        Author author(level, session);
        if (author.straightShotScores()) ++open;
        for (long s = 0; s < spacing; ++s) session.step(StepInput{}, events);
        events.clear();
    }
    return static_cast<double>(open) / samples;
}

AuthorGame playAsAuthor(const Level& level, const RulesWorld& world, std::uint64_t seed, bool verbose) {
    Author author(level, world, seed, verbose);
    return author.play();
}

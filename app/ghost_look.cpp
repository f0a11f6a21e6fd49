// The ghost's look.
#include "app/ghost_look.h"

#include "game/game_rules.h"

#include <algorithm>
#include <cmath>

namespace {

const glm::vec3 ghostBlue(0.55f, 0.8f, 1.0f);
const glm::vec3 ghostGold(1.0f, 0.85f, 0.4f);

}  // namespace

// Each instance packs a sphere's centre and radius into the first vec4, and its colour and opacity
// into the second. The trail comes first, oldest place first, then the player, the ball and the
// rim beads.
std::vector<GhostInstance> ghostInstances(const Ghost& ghost) {
    std::vector<GhostInstance> out;
    const GameSession& session = ghost.session();
    const RulesWorld& world = session.world();
    const std::deque<glm::vec3>& trail = ghost.trail();
    // Fainter once its game is over.
    const float presence = ghost.ended() ? 0.5f : 1.0f;
    // The trail, thinner and fainter the older it is.
    for (std::size_t i = 0; i < trail.size(); ++i) {
        // The newest place has age 1 / ghostTrailLength; the oldest of a full trail has age 1, so
        // its radius is 0.45 * 0.3 = 0.135 and its opacity 0.
        const float age = static_cast<float>(trail.size() - i) / static_cast<float>(ghostTrailLength);
        out.push_back(
            {glm::vec4(trail[i], 0.45f * (1.0f - 0.7f * age)), glm::vec4(ghostBlue, 0.25f * (1.0f - age) * presence)});
    }
    out.push_back({glm::vec4(playerPosition(world), 1.0f), glm::vec4(ghostBlue, 0.45f * presence)});
    // Its ball, a little smaller than the real one's drawing.
    out.push_back(
        {glm::vec4(ballPosition(world, session.state().ballHeld), 0.5f), glm::vec4(ghostGold, 0.4f * presence)});
    // The ring of a goal flashes: beads around its rim, where it stands now, pulsing as they fade.
    for (const Ghost::Flash& flash : ghost.flashes()) {
        // t runs from 0 at the goal to 1 after ghostFlashSteps, with four pulses on the way:
        // opacity is 0.8 at t = 0 and about 0.26 in the first trough at t = 0.125. Presence plays
        // no part here.
        const float t = static_cast<float>(session.steps() - flash.step) / static_cast<float>(ghostFlashSteps);
        const float pulse = 0.5f + 0.5f * std::cos(t * 6.28318531f * 4.0f);
        const GoalRing& ring = world.rings[static_cast<std::size_t>(flash.ring)];
        const RingPose pose = ringPoseAt(ring, session.time());
        // Two directions across the opening.
        const glm::vec3 side = std::fabs(pose.facing.y) < 0.9f ? glm::normalize(glm::cross(pose.facing, {0, 1, 0}))
                                                               : glm::vec3(1.0f, 0.0f, 0.0f);
        // A facing close to the y axis takes x as its side, because its cross product with y
        // shrinks to zero and cannot be normalized. Facing (1, 0, 0) gives side (0, 0, 1) and up
        // (0, 1, 0).
        const glm::vec3 up = glm::cross(side, pose.facing);
        for (int bead = 0; bead < 24; ++bead) {
            const float a = 6.28318531f * static_cast<float>(bead) / 24.0f;
            // Bead 0 sits at up and bead 6, a quarter turn on, at side.
            const glm::vec3 rim = ring.radius * (std::cos(a) * up + std::sin(a) * side);
            out.push_back(
                {glm::vec4(pose.centre + rim, 0.18f), glm::vec4(ghostGold, (1.0f - t) * (0.3f + 0.5f * pulse))});
        }
    }
    return out;
}

float ghostNearFade(float surfaceDistance) {
    // The clamp also covers negative distances, when the eye is inside the sphere.
    const float t = std::clamp((surfaceDistance - ghostFadeNear) / (ghostFadeFar - ghostFadeNear), 0.0f, 1.0f);
    // The cubic is flat at both ends, so the fade starts and stops without a visible kink: 2.25
    // gives t = 0.25 and about 0.16.
    return t * t * (3.0f - 2.0f * t);
}

std::vector<GhostInstance> ghostSeenFrom(std::vector<GhostInstance> instances, const glm::vec3& eye) {
    for (GhostInstance& instance : instances) {
        // A sphere of radius 1 centred 4.5 away has its surface at 3.5, which halves its opacity.
        const float surface = glm::distance(glm::vec3(instance.centreRadius), eye) - instance.centreRadius.w;
        instance.colour.a *= ghostNearFade(surface);
    }
    // Fully faded instances stay in the list with opacity 0, so count and order are unchanged.
    return instances;
}

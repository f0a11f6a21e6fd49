// The autopilot's decisions checked against the game's own code: its trace line read back, its
// cursor moves turning the real camera, and its aim scoring under the real game step.
#include "game/game_events.h"
#include "game/simulation.h"
#include "app/trace.h"
#include "app/world.h"
#include "pilot.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(Trace, TheLineReadsBackAsWritten) {
    // Most fields get a value of their own, so that two fields swapped between writer and reader
    // would show.
    TraceFrame f;
    f.frame = 12;
    f.time = 3.25;
    f.camera = {-33.5f, 8.25f, 7.0f};
    // -0.0625 needs four decimals to survive the trip. 0.6 and -0.8 have no exact binary form, but
    // their printed decimals must read back as the same floats for the exact comparison below.
    f.front = {0.6f, -0.0625f, -0.8f};
    f.speed = -1.5f;
    f.ball = {0.0f, 12.0f, 0.0f};
    f.held = true;
    f.score = 2;
    f.timeLeft = -0.5;
    f.particles = 1048576;
    f.audio = 12.5;
    const std::string line = traceLine(f);
    EXPECT_EQ(line.rfind("trace frame=12 time=3.2500 camera=-33.5000,8.2500,7.0000 ", 0), 0u) << line;
    std::optional<TraceFrame> back = parseTraceLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame, 12);
    EXPECT_EQ(back->camera, f.camera);
    EXPECT_EQ(back->front, f.front);
    EXPECT_EQ(back->speed, f.speed);
    EXPECT_TRUE(back->held);
    // This flag was left unset while held was set, so the two cannot have been mixed up.
    EXPECT_FALSE(back->flying);
    EXPECT_EQ(back->score, 2);
    EXPECT_EQ(back->timeLeft, -0.5);
    EXPECT_EQ(back->particles, 1048576u);
    EXPECT_EQ(back->audio, 12.5);
    // Other output must be refused, including a trace line that breaks off after its first fields.
    for (const char* other : {"F1 Help", "trace frame=1 time=2", "GOAL!!!!!!", ""}) EXPECT_FALSE(parseTraceLine(other));

    // The path contains a space, so a reader that stopped at white space would lose its end.
    const TraceReplay replay{3, "00ff00ff00ff00ff", 9612, "/tmp/a folder/game.vbreplay"};
    std::optional<TraceReplay> replayBack = parseTraceReplayLine(traceReplayLine(replay));
    ASSERT_TRUE(replayBack);
    EXPECT_EQ(replayBack->score, 3);
    EXPECT_EQ(replayBack->state, replay.state);
    EXPECT_EQ(replayBack->steps, 9612);
    EXPECT_EQ(replayBack->path, replay.path);
    EXPECT_FALSE(parseTraceReplayLine(traceLine(f)));

    // Player, ring and score are left unset; the expected line shows what they print then: 0, -1
    // and 0.
    GameEvent bounce;
    bounce.kind = EventKind::Bounce;
    bounce.step = 480;
    bounce.hit = Hit::Windmill;
    bounce.speed = 50.0f;
    bounce.position = {26.0f, 13.0f, -0.5f};
    bounce.velocity = {-25.0f, 0.0f, 0.0f};
    const std::string event = traceEventLine(bounce);
    EXPECT_EQ(event,
              "trace event step=480 kind=bounce player=0 hit=windmill ring=-1 score=0 speed=50.000 "
              "at=26.000,13.000,-0.500 velocity=-25.000,0.000,0.000");
    EXPECT_FALSE(parseTraceLine(event)) << "the pilot passes over event lines";
}

TEST(MouseTurn, TurnsTheRealCameraOntoTheDirection) {
    const glm::vec3 directions[] = {{-1, 0, 0}, {1, -0.2f, 0.3f}, {0.2f, 0.5f, -1}, {-0.4f, -0.9f, 0.1f}};
    for (const glm::vec3& direction : directions) {
        // A fresh camera for each direction, so that no turn builds on the one before.
        Camera camera(glm::translate(glm::mat4(1.0f), glm::vec3(15, 15, 0)));
        // The directions are passed as they stand, not at unit length: (0.2, 0.5, -1) is about
        // 1.14 long.
        MouseTurn turn = mouseTurnTowards(camera.front(), direction);
        // The cursor's y grows downwards; the camera takes it upwards.
        camera.processMouseMovement(static_cast<float>(turn.dx), static_cast<float>(-turn.dy));
        EXPECT_LT(degreesBetween(camera.front(), direction), 0.12f)
            << direction.x << "," << direction.y << "," << direction.z << ": " << turn.dx << "," << turn.dy;
    }
}

// A ball shot along the pilot's aim, stepped by the game's own frames at any frame time,
// goes through the ring it was aimed at.
struct AimCase {
    // Where the ball starts, in world space.
    glm::vec3 from;
    // Seconds per drawn frame, from 1/60 up to a whole second in the cases below.
    float frameTime;
};

TEST(Aim, TheShotScoresUnderTheGameStepAtAnyFrameTime) {
    const glm::vec3 ring(-42.0f, 8.0f, 7.0f);
    // The ring stands at x = -42, so the starts at -33 and -50 shoot through it from opposite
    // sides, and the others come from above and below.
    const AimCase cases[] = {{{-33.0f, 8.5f, 7.0f}, 1.0f / 60.0f},
                             {{-33.0f, 8.5f, 7.0f}, 0.25f},
                             {{-30.0f, 12.0f, 14.0f}, 0.5f},
                             {{-36.0f, 4.0f, 2.0f}, 1.0f},
                             {{-50.0f, 9.0f, 5.0f}, 0.3f}};
    for (const AimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " every " << c.frameTime);
        RulesWorld world;
        world.rings = {GoalRing{}};
        world.rings[0].centre = ring;
        // The player is put at y = 100, well away from the ball's path.
        world.camera.transform = glm::translate(glm::mat4(1.0f), glm::vec3(0, 100, 0));
        world.ball = glm::translate(glm::mat4(1.0f), c.from);

        // The session starts with the ball already flying, so the empty step input is enough and
        // no throw has to be played.
        GameState flying;
        flying.ballInFlight = true;
        flying.ballVelocity = shotDirection(c.from, ring, shotSpeed) * shotSpeed;
        GameSession session(world, 1, flying);
        // A reference to the session's live state: the loop below sees the score change through
        // it.
        const GameState& state = session.state();
        StepClock clock;
        GameEvents events;
        // The shot gets 2.5 s of game time: ten frames of 0.25 s or three of 1 s. The loop ends
        // early once the goal counts.
        for (int frame = 0; frame * c.frameTime < 2.5f && state.score == 0; ++frame) {
            runFrameSteps(
                session, clock, c.frameTime, [] { return StepInput{}; }, events);
        }
        // Exactly one goal: the steps a long frame still runs after the ball is through must not
        // count it again.
        EXPECT_EQ(state.score, 1);
    }
}

}  // namespace

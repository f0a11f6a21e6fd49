// The game in fixed steps on the real rules' world (read from the run folder without GL): the
// same input gives the same game to the bit at any frame rate, frames share out steps with a
// cap, a replay of a game ends where the game ended, and --check prints that end.
#include "game/replay_recorder.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "tests/support/process.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// What the player does at the start of each whole second: fly at the ball and catch it, shoot,
// turn, launch a firework, fly back, and try the keys that cancel each other.
void scriptedInput(int second, StepInput& in) {
    switch (second) {
        case 0:
            in.lookX = 750.0f;  // turn to -x, towards the ball
            in.lookY = -94.0f;  // and down to it
            in.forward = true;
            break;
        case 2: in.forward = false; break;
        case 3: in.shoot = true; break;
        case 4:
            in.lookX = -300.0f;
            in.lookY = 50.0f;
            in.fireworks = 1;
            break;
        case 5: in.back = true; break;
        case 6:
            in.back = false;
            in.forward = true;
            in.left = true;
            break;
        case 7:
            in.right = true;
            in.shoot = true;
            break;
        case 8: in.forward = in.left = in.right = false; break;
    }
}

// What the window's controls hand a step: all they gathered, keeping only the held keys for the
// steps after it.
StepInput takeOnce(StepInput& pending) {
    const StepInput taken = pending;
    pending.lookX = pending.lookY = 0.0f;
    pending.shoot = false;
    pending.fireworks = 0;
    return taken;
}

struct Ended {
    std::uint64_t hash = 0;
    int score = 0;
    bool held = false;
    bool flying = false;
    std::vector<std::pair<long, EventKind>> events;
    std::vector<StepInput> inputs;
};

// Seconds of the script on the world in frames of the given length, each frame's steps through
// the game's own frame function with the input the callbacks would have gathered.
Ended playOn(const RulesWorld& world, double frameSeconds, int seed, int seconds) {
    StepInput pending;
    GameSession session(world, seed);
    StepClock clock;
    Ended ended;
    GameEvents events;
    int second = 0;
    while (session.steps() < static_cast<long>(seconds) * stepsPerSecond) {
        // Frames of every length tried here meet at each whole second.
        if (session.steps() == static_cast<long>(second) * stepsPerSecond) scriptedInput(second++, pending);
        runFrameSteps(
            session, clock, frameSeconds,
            [&ended, &pending] {
                ended.inputs.push_back(takeOnce(pending));
                return ended.inputs.back();
            },
            events);
    }
    for (const GameEvent& e : events) ended.events.emplace_back(e.step, e.kind);
    ended.hash = session.stateHash();
    ended.score = session.state().score;
    ended.held = session.state().ballHeld;
    ended.flying = session.state().ballInFlight;
    return ended;
}

// The same in a world of its own (ten seconds unless said).
Ended play(double frameSeconds, int seed = 11, int seconds = 10) {
    return playOn(dataRulesWorld(), frameSeconds, seed, seconds);
}

TEST(FixedStep, TheSameInputEndsInTheSameStateAtEveryFrameRate) {
    const Ended reference = play(1.0 / 60.0);
    // The script really plays: the ball is caught, shot and bounces, a firework goes up.
    std::map<EventKind, int> kinds;
    for (const auto& e : reference.events) ++kinds[e.second];
    EXPECT_GE(kinds[EventKind::Catch], 1);
    EXPECT_GE(kinds[EventKind::Shot], 1);
    EXPECT_GE(kinds[EventKind::Firework], 1);
    EXPECT_EQ(reference.inputs.size(), 2400u);

    for (double frame : {1.0 / 2.0, 1.0 / 5.0, 1.0 / 144.0}) {
        SCOPED_TRACE(frame);
        const Ended other = play(frame);
        EXPECT_EQ(hashText(other.hash), hashText(reference.hash));
        EXPECT_EQ(other.events, reference.events);
        EXPECT_EQ(other.inputs, reference.inputs);
    }
    // Another seed: the ball's first respawn (3 s after the shot at 3 s) lands elsewhere.
    EXPECT_NE(play(1.0 / 60.0, 12, 7).hash, play(1.0 / 60.0, 11, 7).hash) << "the seed is part of the game";
}

TEST(FixedStep, FramesRunTheStepsTheirTimeHoldsCarryTheRestAndStopAtAQuarterSecond) {
    StepClock clock;
    EXPECT_EQ(clock.stepsFor(0.003), 0);  // under a step: carried
    EXPECT_EQ(clock.stepsFor(0.003), 1);
    EXPECT_NEAR(clock.carried(), 0.006 - 1.0 / 240, 1e-12);
    EXPECT_EQ(clock.stepsFor(-1.0), 0) << "a clock that went back runs nothing";
    EXPECT_EQ(clock.stepsFor(2.0), 60) << "a two-second stall runs a quarter second";
    EXPECT_EQ(clock.carried(), 0.0);
    int steps = 0;
    for (int i = 0; i < 144 * 30; ++i) steps += clock.stepsFor(1.0 / 144);
    EXPECT_EQ(steps, 240 * 30);
}

// Play again: a game after another from the same world as set up plays to the bit as in a world
// just loaded, whether the game before ended with the ball held or flying.
TEST(FixedStep, ANewGameFromTheSameWorldPlaysAsInANewWorld) {
    const Ended fresh = play(1.0 / 60.0);
    struct Before {
        int seconds;
        bool held;
        bool flying;
    };
    const RulesWorld world = dataRulesWorld();
    for (const Before before : {Before{3, true, false}, Before{5, false, true}}) {
        SCOPED_TRACE(before.seconds);
        const Ended first = playOn(world, 1.0 / 60.0, 5, before.seconds);
        ASSERT_EQ(first.held, before.held);
        ASSERT_EQ(first.flying, before.flying);
        const Ended again = playOn(world, 1.0 / 60.0, 11, 10);
        EXPECT_EQ(hashText(again.hash), hashText(fresh.hash));
        EXPECT_EQ(again.events, fresh.events);
    }
}

// Two games side by side in one process, stepped in lockstep with different input and seeds,
// each from a copy of one world (itself a copy of a game caught mid-flight): each ends where the
// same game played alone ends.
TEST(FixedStep, TwoGamesSideBySideEachEndAsTheyDoAlone) {
    const Ended aloneA = play(1.0 / 60.0, 11, 10);
    const RulesWorld world = dataRulesWorld();
    // The other player turns the other way and launches no firework.
    const auto otherScript = [](int second, StepInput& in) {
        scriptedInput(second, in);
        in.lookX = -in.lookX;
        in.fireworks = 0;
    };
    GameSession aloneSessionB(world, 12);
    StepInput inB;
    GameEvents ignored;
    for (long step = 0; step < 10L * stepsPerSecond; ++step) {
        if (step % stepsPerSecond == 0) otherScript(static_cast<int>(step / stepsPerSecond), inB);
        aloneSessionB.step(inB, ignored);
        inB.lookX = inB.lookY = 0.0f;
        inB.shoot = false;
    }
    const std::uint64_t aloneB = aloneSessionB.stateHash();

    GameSession gameA(world, 11);
    GameSession gameB(world, 12);
    StepInput inA;
    inB = StepInput{};
    GameEvents events;
    for (long step = 0; step < 10L * stepsPerSecond; ++step) {
        if (step % stepsPerSecond == 0) {
            scriptedInput(static_cast<int>(step / stepsPerSecond), inA);
            otherScript(static_cast<int>(step / stepsPerSecond), inB);
        }
        gameA.step(inA, events);
        gameB.step(inB, ignored);
        for (StepInput* in : {&inA, &inB}) {
            in->lookX = in->lookY = 0.0f;
            in->shoot = false;
            in->fireworks = 0;
        }
    }
    EXPECT_EQ(hashText(gameA.stateHash()), hashText(aloneA.hash));
    EXPECT_EQ(hashText(gameB.stateHash()), hashText(aloneB));
    EXPECT_NE(gameA.stateHash(), gameB.stateHash());
    EXPECT_EQ(gameA.state().score, aloneA.score);
    EXPECT_TRUE(gameA.state().ballInFlight || gameA.state().ballHeld || !events.empty());
}

// A game is plain values: a copy taken mid-game (the ball in the air, the blades turning) steps
// in lockstep with its original to the bit, and stepping one never moves the other.
TEST(FixedStep, ACopiedGameStepsInLockstepWithItsOriginal) {
    const RulesWorld world = dataRulesWorld();
    GameSession original(world, 11);
    StepInput in;
    GameEvents events;
    for (long step = 0; step < 5L * stepsPerSecond; ++step) {
        if (step % stepsPerSecond == 0) scriptedInput(static_cast<int>(step / stepsPerSecond), in);
        original.step(in, events);
        in.lookX = in.lookY = 0.0f;
        in.shoot = false;
        in.fireworks = 0;
    }
    ASSERT_TRUE(original.state().ballInFlight) << "copied while the shot flies";
    GameSession copy = original;
    const std::uint64_t before = original.stateHash();
    for (int n = 0; n < 100; ++n) copy.step(StepInput{}, events);
    EXPECT_EQ(original.stateHash(), before) << "the copy's steps moved the original";

    copy = original;
    for (long step = 5L * stepsPerSecond; step < 10L * stepsPerSecond; ++step) {
        if (step % stepsPerSecond == 0) scriptedInput(static_cast<int>(step / stepsPerSecond), in);
        GameEvents fromOriginal, fromCopy;
        original.step(in, fromOriginal);
        copy.step(in, fromCopy);
        ASSERT_EQ(hashText(copy.stateHash()), hashText(original.stateHash())) << "step " << step;
        ASSERT_EQ(fromCopy.size(), fromOriginal.size()) << "step " << step;
        in.lookX = in.lookY = 0.0f;
        in.shoot = false;
        in.fireworks = 0;
    }
}

// A game's replay, written and read back, played by a new session and by the real executable's
// check, ends where the game ended.
TEST(FixedStep, AReplayOfAGameEndsWhereTheGameEnded) {
    const Ended game = play(1.0 / 5.0);
    ReplayRecorder recorder(11, stepsPerSecond, 0.12f, rulesFingerprint(dataRulesWorld()));
    for (const StepInput& in : game.inputs) recorder.add(in);
    const ReplayReading reading = decodeReplay(encodeReplay(recorder.replay()));
    ASSERT_TRUE(reading.replay) << reading.problem;
    EXPECT_EQ(reading.replay->steps, game.inputs);

    const std::string path =
        (std::filesystem::temp_directory_path() / ("vortball-replay-" + std::to_string(getpid()) + ".vbreplay"))
            .string();
    ASSERT_EQ(saveReplay(recorder.replay(), path), "");
    char expected[64];
    std::snprintf(expected, sizeof expected, "replay: score %d, state %s\n", game.score, hashText(game.hash).c_str());
    for (int run = 0; run < 2; ++run) {
        const ProcessResult check = runGameProcess({"--replay", path, "--check"}, 120.0, {"DISPLAY="});
        ASSERT_TRUE(check.exited);
        EXPECT_EQ(check.exitStatus, 0) << check.err;
        EXPECT_EQ(check.out, expected);
        EXPECT_EQ(check.err, "");
    }
    std::filesystem::remove(path);
}

}  // namespace

// Watching a replay: seeking runs the game again from its start and lands on the state a game
// stepped straight there has, to the bit; speed, hold, holding at the game's end, and the
// controls' arithmetic.
#include "game/replay_playback.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The corpus game played to its end: it catches, shoots, bounces and respawns the ball.
Replay corpusGame() {
    return corpusReplay("misses.vbreplay");
}

// The same game stepped straight from its start: the state's hash after each of the steps given,
// in order.
std::vector<std::string> steppedStraight(const RulesWorld& world, const Replay& replay,
                                         const std::vector<long>& stops) {
    RulesWorld start = world;
    start.camera.mouseSensitivity = replay.mouseSensitivity;
    GameSession session(start, replay.seed);
    GameEvents events;
    std::vector<std::string> hashes;
    long step = 0;
    for (const long stop : stops) {
        for (; step < stop; ++step) session.step(replay.steps[static_cast<std::size_t>(step)], events);
        hashes.push_back(hashText(session.stateHash()));
    }
    return hashes;
}

TEST(ReplayPlayback, ASeekLandsOnTheGamesStateToTheBitWhereverItWasBefore) {
    const RulesWorld world = dataRulesWorld();
    const Replay replay = corpusGame();
    ASSERT_GT(replay.steps.size(), 25u * stepsPerSecond);
    const long twenty = 20L * stepsPerSecond;
    const std::vector<std::string> straight = steppedStraight(world, replay, {twenty, twenty + 288});

    ReplayPlayback playback(world, replay);
    GameEvents events;
    for (int frame = 0; frame < 90; ++frame) playback.advance(1.0 / 30.0, events);  // three seconds in
    playback.seek(twenty);
    EXPECT_EQ(playback.step(), twenty);
    EXPECT_EQ(hashText(playback.session().stateHash()), straight[0]) << "forwards";
    playback.seek(25L * stepsPerSecond);
    playback.seek(twenty);
    EXPECT_EQ(hashText(playback.session().stateHash()), straight[0]) << "backwards";
    // Played on from there at four times the speed, it is still the same game.
    playback.setSpeed(4);
    for (int frame = 0; frame < 6; ++frame) playback.advance(0.05, events);
    EXPECT_EQ(playback.step(), twenty + 6L * 48);
    EXPECT_EQ(hashText(playback.session().stateHash()), straight[1]);
}

TEST(ReplayPlayback, HeldItRunsNothingAndItsSpeedStaysInItsList) {
    ReplayPlayback playback(dataRulesWorld(), corpusGame());
    GameEvents events;
    playback.setPlaying(false);
    EXPECT_EQ(playback.advance(1.0, events), 0);
    playback.setPlaying(true);
    playback.setSpeed(0);
    EXPECT_EQ(playback.advance(0.1, events), 6) << "a quarter of a tenth of a second";
    playback.slower();
    EXPECT_EQ(playback.speedIndex(), 0);
    for (int i = 0; i < 9; ++i) playback.faster();
    EXPECT_EQ(playback.speed(), 4.0);
}

// A game left early: its replay holds where the game ended, at any speed, however long it is
// played on (a frame that crosses the end stops at it); sought back, it plays on again.
TEST(ReplayPlayback, AtTheGamesEndItHoldsWhereTheGameEnded) {
    const RulesWorld world = dataRulesWorld();
    Replay leftEarly = corpusGame();
    const long end = 7L * stepsPerSecond + 5;  // not a whole number of any speed's frames
    leftEarly.steps.resize(static_cast<std::size_t>(end));
    const std::string ended = steppedStraight(world, leftEarly, {end})[0];
    for (int speed = 0; speed < static_cast<int>(replaySpeeds.size()); ++speed) {
        SCOPED_TRACE(speedText(replaySpeeds[static_cast<std::size_t>(speed)]));
        ReplayPlayback playback(world, leftEarly);
        playback.setSpeed(speed);
        GameEvents events;
        long ran = 0;
        for (int frame = 0; frame < 30 * 60; ++frame) ran += playback.advance(1.0 / 30.0, events);
        EXPECT_EQ(ran, end);
        EXPECT_EQ(playback.step(), end);
        EXPECT_EQ(hashText(playback.session().stateHash()), ended) << "world and countdown stood still";
        EXPECT_FALSE(playback.playing()) << "held";
        playback.setPlaying(true);
        EXPECT_EQ(playback.advance(1.0, events), 0) << "nothing after the end";
        EXPECT_FALSE(playback.playing());
        playback.seek(end - 100);
        playback.setPlaying(true);
        EXPECT_EQ(playback.advance(0.05, events), std::lround(12 * playback.speed()));
    }
}

TEST(ReplayControls, SeekingByKeysClockAndSpeedTexts) {
    const long last = 41L * stepsPerSecond;
    EXPECT_EQ(seekTarget(0, last, 1), 1200);
    EXPECT_EQ(seekTarget(1000, last, -1), 0) << "not before the start";
    EXPECT_EQ(seekTarget(last - 10, last, 1), last) << "not past the end";
    EXPECT_EQ(stepAtFraction(0.5, last), last / 2);
    EXPECT_EQ(stepAtFraction(1.7, last), last);
    EXPECT_EQ(clockText(65.9), "1:05");
    EXPECT_EQ(clockText(0.0), "0:00");
    EXPECT_EQ(speedText(0.25), "1/4x");
    EXPECT_EQ(speedText(0.5), "1/2x");
    EXPECT_EQ(speedText(4.0), "4x");
}

}  // namespace

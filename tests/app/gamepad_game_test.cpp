// A game played with a gamepad alone, fed through the game's seam as a script of states by step:
// the stick turns to the ball, thrust flies to it, the stick aims at a ring and the trigger
// shoots; the real game scores, and its replay plays to the same end as the same pad stepped here.
#include "app/pad_source.h"
#include "app/played_games.h"
#include "app/world.h"
#include "files/replay_files.h"
#include "pilot.h"
#include "tests/support/game_window.h"
#include "tests/support/rules_fixture.h"
#include "tests/support/skip_reasons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

PadState rest() {
    return PadState{};
}

// The stick's tilt that turns the view by degrees in one step (full tilt turns lookSpeed a second).
float tiltFor(float degrees, const PadSettings& settings) {
    const float share = std::fabs(degrees) / (settings.lookSpeed * stepSeconds);
    const float axis = settings.deadZone + (1.0f - settings.deadZone) * std::pow(share, 1.0f / settings.curve);
    return std::copysign(std::fmin(axis, 1.0f), degrees);
}

// A pad game played here on the rules: each step's state from the script, mapped as the game maps it.
class PadGame {
public:
    PadGame(const RulesWorld& world, std::uint64_t seed) : session_(world, seed) {}
    void step(const PadState& now) {
        StepInput input;
        addPadToStep(now, before_, settings_, session_.world().camera.mouseSensitivity, input);
        session_.step(input, events_);
    }
    void run(const std::vector<PadScriptLine>& script, long steps) {
        std::unique_ptr<PadSource> pad = scriptedPadSource(script);
        while (session_.steps() < steps) step(pad->read(session_.steps()).value_or(rest()));
    }
    const GameSession& session() const { return session_; }
    const GameState& state() const { return session_.state(); }
    const PadSettings settings_{};

private:
    GameSession session_;
    PadState before_;
    GameEvents events_;
};

// Turns to the ball and flies at it, lets go once it is caught, coasts, aims at the ring through
// which the shot scores, and pulls the trigger: the script and the step the goal came in.
std::vector<PadScriptLine> scoringScript(const RulesWorld& world, long& goalStep) {
    std::vector<PadScriptLine> script;
    PadGame game(world, 1);
    const auto hold = [&](const PadState& state, long steps) {
        script.push_back({game.session().steps(), state});
        for (long i = 0; i < steps; ++i) game.step(state);
    };
    PadState right = rest(), down = rest(), forward = rest();
    right.axes[static_cast<std::size_t>(PadAxis::RightX)] = 1.0f;
    down.axes[static_cast<std::size_t>(PadAxis::RightY)] = 1.0f;
    forward.axes[static_cast<std::size_t>(PadAxis::LeftY)] = -1.0f;
    hold(right, 120);  // 90 degrees, towards the ball
    hold(down, 15);    // and down to it
    script.push_back({game.session().steps(), forward});
    while (!game.state().ballHeld && game.session().steps() < 2000) game.step(forward);
    hold(rest(), 240);  // coast nearly to a stop
    const glm::vec3 ring(-42.0f, 8.0f, 7.0f);
    // Turned at full tilt, then the rest in one step; the shot the step after.
    for (int pass = 0; pass < 3; ++pass) {
        const RulesWorld& rules = game.session().world();
        const glm::vec3 from = playerPosition(rules);
        const glm::vec3 aim = shotDirection(from, ring, shotSpeed + rules.camera.velocity.z);
        const MouseTurn turn = mouseTurnTowards(playerFront(rules), aim);
        float yaw = static_cast<float>(turn.dx) * 0.12f, pitch = -static_cast<float>(turn.dy) * 0.12f;
        const float full = game.settings_.lookSpeed * stepSeconds;
        while (std::fabs(yaw) > full) {
            PadState s = rest();
            s.axes[static_cast<std::size_t>(PadAxis::RightX)] = std::copysign(1.0f, yaw);
            hold(s, 1);
            yaw -= std::copysign(full, yaw);
        }
        while (std::fabs(pitch) > full) {
            PadState s = rest();
            s.axes[static_cast<std::size_t>(PadAxis::RightY)] = -std::copysign(1.0f, pitch);
            hold(s, 1);
            pitch -= std::copysign(full, pitch);
        }
        PadState last = rest();
        last.axes[static_cast<std::size_t>(PadAxis::RightX)] = tiltFor(yaw, game.settings_);
        last.axes[static_cast<std::size_t>(PadAxis::RightY)] = -tiltFor(pitch, game.settings_);
        hold(last, 1);
    }
    PadState trigger = rest();
    trigger.axes[static_cast<std::size_t>(PadAxis::RightTrigger)] = 1.0f;
    hold(trigger, 1);
    hold(rest(), 1);
    goalStep = -1;
    for (long i = 0; i < 480 && goalStep < 0; ++i) {
        game.step(rest());
        if (game.state().score > 0) goalStep = game.session().steps();
    }
    return script;
}

class GamepadGame : public GameWindowTest {};

TEST_F(GamepadGame, APadAloneScoresAndItsReplayEndsAsThePadSteppedHere) {
    const RulesWorld world = dataRulesWorld();
    long goalStep = -1;
    const std::vector<PadScriptLine> script = scoringScript(world, goalStep);
    ASSERT_GT(goalStep, 0) << "the script does not score on the rules";

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vortball-pad-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string scriptPath = (dir / "pad.txt").string();
    std::ofstream(scriptPath) << padScriptText(script);
    const std::string replay = (dir / "pad.vbreplay").string();
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "320", "-h", "240", "--record", replay},
                                      {"VORTBALL_TRACE=1", "VORTBALL_PAD_SCRIPT=" + scriptPath}));
    ASSERT_TRUE(waitForOutput("GOAL!!!!!!\nscore: 1\n", 240.0)) << game->standardOutput();
    EXPECT_NE(game->standardError().find("trace pad connected"), std::string::npos);
    endWithEscape(1);

    // The replay keeps what the rules saw after the pad's mapping: the same pad, stepped here
    // with the game's seed for as many steps, ends in the same state; so does the check.
    const ReplayReading reading = readReplayFile(replay);
    ASSERT_TRUE(reading.replay) << reading.problem;
    EXPECT_EQ(reading.replay->formatVersion, replayFormatVersion);
    PadGame here(world, reading.replay->seed);
    here.run(script, static_cast<long>(reading.replay->steps.size()));
    EXPECT_EQ(here.state().score, 1);
    const std::string expected = "replay: score 1, state " + hashText(here.session().stateHash()) + "\n";
    const ProcessResult check = runGameProcess({"--replay", replay, "--check"}, 120.0, {"DISPLAY="});
    EXPECT_EQ(check.out, expected) << check.err;
    std::filesystem::remove_all(dir);
}

// A real device: a virtual Xbox 360 pad plugged in through uinput (python3-evdev), found by
// GLFW's own mappings; pulled out in play, the game pauses.
TEST_F(GamepadGame, AVirtualPadPluggedInIsNamedAndPulledOutPauses) {
    if (!std::filesystem::exists("/dev/uinput")) GTEST_SKIP() << noUinputSkip.reason;
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "320", "-h", "240"}, {"VORTBALL_TRACE=1"}));
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("vortball-uinput-" + std::to_string(getpid()) + ".py");
    std::ofstream(script)
        << "import evdev, sys, time\n"
           "e = evdev.ecodes\n"
           "caps = {e.EV_KEY: [e.BTN_SOUTH, e.BTN_EAST, e.BTN_NORTH, e.BTN_WEST, e.BTN_TL, e.BTN_TR,\n"
           "                   e.BTN_SELECT, e.BTN_START, e.BTN_MODE, e.BTN_THUMBL, e.BTN_THUMBR],\n"
           "        e.EV_ABS: [(a, evdev.AbsInfo(0, -32768, 32767, 16, 128, 0)) for a in\n"
           "                   (e.ABS_X, e.ABS_Y, e.ABS_RX, e.ABS_RY)] +\n"
           "                  [(a, evdev.AbsInfo(0, 0, 255, 0, 0, 0)) for a in (e.ABS_Z, e.ABS_RZ)] +\n"
           "                  [(a, evdev.AbsInfo(0, -1, 1, 0, 0, 0)) for a in (e.ABS_HAT0X, e.ABS_HAT0Y)]}\n"
           "pad = evdev.UInput(caps, name='Virtual X360', vendor=0x045e, product=0x028e, version=0x114,\n"
           "                   bustype=e.BUS_USB)\n"
           "print('plugged', flush=True)\n"
           "sys.stdin.readline()\n"
           "pad.close()\n";
    FILE* plugged = popen(("python3 " + script.string() + " > " + script.string() + ".out").c_str(), "w");
    ASSERT_NE(plugged, nullptr);
    const bool connected =
        waitUntil([&] { return game->standardError().find("trace pad connected") != std::string::npos; }, 60.0);
    std::fputs("\n", plugged);
    pclose(plugged);
    std::filesystem::remove(script);
    ASSERT_TRUE(connected) << "GLFW did not take the virtual pad for a gamepad";
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string err = game->standardError();
            return err.find("trace pad disconnected") != std::string::npos &&
                   err.find("trace mode Paused") != std::string::npos;
        },
        60.0));
    endWithEscape();
}

}  // namespace

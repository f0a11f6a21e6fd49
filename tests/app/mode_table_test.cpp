// The game's modes as a table of plain values: from each mode, each event, the next mode; and
// the machine carrying it out, entering and leaving modes in order, without a window.
#include "app/modes/context.h"
#include "app/modes/mode.h"
#include "app/modes/modes.h"
#include "files/replay_files.h"
#include "game/replay_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Kind = Transition::Kind;

struct Row {
    ModeId from = ModeId::Playing;
    ModeEvent event = ModeEvent::Pause;
    Transition to;
};

// What every event does that is not to stay; every other mode and event stays. A missing or
// changed row is a change of how the game behaves.
const Row moves[] = {
    {ModeId::Playing, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::Playing, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Playing, ModeEvent::PadLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Playing, ModeEvent::TimeUp, {Kind::GoTo, ModeId::GameOver}},
    {ModeId::Playing, ModeEvent::Escape, {Kind::Quit}},
    {ModeId::Paused, ModeEvent::Pause, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::Click, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::Resume, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::Back, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::Restart, {Kind::Restart}},
    {ModeId::Paused, ModeEvent::OpenKeptGames, {Kind::Push, ModeId::KeptGames}},
    {ModeId::Paused, ModeEvent::OpenSettings, {Kind::Push, ModeId::Settings}},
    {ModeId::Paused, ModeEvent::OpenHelp, {Kind::Push, ModeId::Help}},
    {ModeId::Paused, ModeEvent::Escape, {Kind::Quit}},
    {ModeId::GameOver, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::GameOver, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::GameOver, ModeEvent::PadLost, {Kind::Push, ModeId::Paused}},
    {ModeId::GameOver, ModeEvent::PlayAgain, {Kind::GoTo, ModeId::Playing}},
    {ModeId::GameOver, ModeEvent::Watch, {Kind::Push, ModeId::Replay}},
    {ModeId::GameOver, ModeEvent::OpenKeptGames, {Kind::Push, ModeId::KeptGames}},
    {ModeId::GameOver, ModeEvent::OpenSettings, {Kind::Push, ModeId::Settings}},
    {ModeId::GameOver, ModeEvent::Escape, {Kind::Quit}},
    {ModeId::Replay, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::Replay, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Replay, ModeEvent::PadLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Replay, ModeEvent::Escape, {Kind::Back}},
    {ModeId::Replay, ModeEvent::Back, {Kind::Back}},
    {ModeId::KeptGames, ModeEvent::Watch, {Kind::Push, ModeId::Replay}},
    {ModeId::KeptGames, ModeEvent::Race, {Kind::Reset, ModeId::Playing}},
    {ModeId::KeptGames, ModeEvent::Escape, {Kind::Pop}},
    {ModeId::KeptGames, ModeEvent::Back, {Kind::Pop}},
    {ModeId::Settings, ModeEvent::KeyChoice, {Kind::Push, ModeId::Keys}},
    {ModeId::Settings, ModeEvent::Escape, {Kind::Pop}},
    {ModeId::Settings, ModeEvent::Back, {Kind::Pop}},
    {ModeId::Help, ModeEvent::Escape, {Kind::Pop}},
    {ModeId::Help, ModeEvent::Back, {Kind::Pop}},
    {ModeId::Keys, ModeEvent::Escape, {Kind::Pop}},
    {ModeId::Keys, ModeEvent::Back, {Kind::Pop}},
};

TEST(ModeTable, EachEventInEachModeLeadsWhereTheGameGoes) {
    for (std::size_t m = 0; m < modeCount; ++m) {
        for (std::size_t e = 0; e < modeEventCount; ++e) {
            const auto from = static_cast<ModeId>(m);
            const auto event = static_cast<ModeEvent>(e);
            SCOPED_TRACE(std::string(modeName(from)) + " + " + modeEventName(event));
            Transition expected{event == ModeEvent::Quit ? Kind::Quit : Kind::Stay};  // the menus' Quit, anywhere
            for (const Row& row : moves) {
                if (row.from == from && row.event == event) expected = row.to;
            }
            const Transition got = transitionFor(from, event);
            EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(expected.kind));
            if (expected.hasTarget()) {
                EXPECT_EQ(modeName(got.to), std::string(modeName(expected.to)));
            }
        }
    }
}

// A mode that writes down what the machine did to it.
class Recorded : public Mode {
public:
    Recorded(ModeId id, std::vector<std::string>& log) : id_(id), log_(log) {}
    ModeId id() const override { return id_; }
    void enter(ModeContext& /*context*/) override { log_.push_back(std::string("enter ") + modeName(id_)); }
    void leave(ModeContext& /*context*/) override { log_.push_back(std::string("leave ") + modeName(id_)); }
    void uncover(ModeContext& /*context*/) override { log_.push_back(std::string("uncover ") + modeName(id_)); }
    bool canRestart() const override { return id_ == ModeId::Playing || id_ == ModeId::Replay; }
    void restart(ModeContext& /*context*/) override { log_.push_back(std::string("restart ") + modeName(id_)); }
    bool draw(ModeContext& /*context*/, float /*deltaTime*/) override { return true; }

private:
    ModeId id_;
    std::vector<std::string>& log_;
};

// Modes, each writing down what the machine did to it; Playing and Replay can restart.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t m = 0; m < modeCount; ++m)
            context.modes.add(std::make_unique<Recorded>(static_cast<ModeId>(m), log));
    }
    std::vector<std::string> log;
    ModeContext context;
};

TEST_F(MachineTest, APushedModeReturnsToTheOneItCoveredWhichIsNeitherLeftNorEnteredAgain) {
    context.modes.start(context, ModeId::Playing);
    context.handle(ModeEvent::Pause);
    EXPECT_EQ(context.modes.current().id(), ModeId::Paused);
    ASSERT_NE(context.modes.below(), nullptr);
    EXPECT_EQ(context.modes.below()->id(), ModeId::Playing);
    context.handle(ModeEvent::OpenSettings);
    context.handle(ModeEvent::Escape);  // back one screen, not the program's end
    context.handle(ModeEvent::Click);
    context.handle(ModeEvent::TimeUp);
    context.handle(ModeEvent::Watch);
    context.handle(ModeEvent::Back);
    context.handle(ModeEvent::PlayAgain);
    EXPECT_EQ(context.modes.below(), nullptr);
    EXPECT_FALSE(context.modes.quitting());
    context.handle(ModeEvent::Escape);
    EXPECT_TRUE(context.modes.quitting());
    context.handle(ModeEvent::Pause);  // nothing happens once the program is ending
    EXPECT_EQ(log, (std::vector<std::string>{"enter Playing", "enter Paused", "enter Settings", "leave Settings",
                                             "uncover Paused", "leave Paused", "uncover Playing", "leave Playing",
                                             "enter GameOver", "enter Replay", "leave Replay", "uncover GameOver",
                                             "leave GameOver", "enter Playing"}));
    EXPECT_EQ(context.modes.current().id(), ModeId::Playing);
}

TEST_F(MachineTest, RestartStartsTheCoveredModeOverAndBackFromTheFirstModeEndsTheProgram) {
    context.modes.start(context, ModeId::Replay);
    context.handle(ModeEvent::Pause);
    context.handle(ModeEvent::Restart);
    EXPECT_EQ(context.modes.current().id(), ModeId::Replay);
    context.handle(ModeEvent::Pause);
    context.handle(ModeEvent::OpenKeptGames);
    context.handle(ModeEvent::Watch);  // the replay below cannot be pushed again
    EXPECT_EQ(context.modes.current().id(), ModeId::KeptGames);
    context.handle(ModeEvent::Back);
    context.handle(ModeEvent::Back);
    EXPECT_FALSE(context.modes.quitting());
    context.handle(ModeEvent::Back);  // from the replay the program started with
    EXPECT_TRUE(context.modes.quitting());
    EXPECT_EQ(log, (std::vector<std::string>{"enter Replay", "enter Paused", "leave Paused", "uncover Replay",
                                             "restart Replay", "enter Paused", "enter KeptGames", "leave KeptGames",
                                             "uncover Paused", "leave Paused", "uncover Replay"}));
}

// The kept games' rows say which games cannot be watched, and why.
TEST(KeptGamesRows, AGameWithoutAReadableReplaySaysWhyOnItsRow) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vortball-rows-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::uint64_t rules = 0x1234;
    for (const std::uint64_t playedUnder : {rules, rules + 1}) {
        ReplayRecorder recorder(1, stepsPerSecond, 0.12f, playedUnder);
        recorder.add(StepInput{});
        const char* name = playedUnder == rules ? "good.vbreplay" : "other.vbreplay";
        ASSERT_EQ(saveReplay(recorder.replay(), (dir / name).string()), "");
    }
    std::ofstream(dir / "damaged.vbreplay") << "VBRP and nothing a replay holds";
    struct Row {
        std::string replay;
        const char* why;
    };
    const Row rows[] = {{(dir / "good.vbreplay").string(), ""},
                        {"", "no replay"},
                        {(dir / "gone.vbreplay").string(), "replay gone"},
                        {(dir / "damaged.vbreplay").string(), "replay damaged"},
                        {(dir / "other.vbreplay").string(), "other rules"}};
    for (const Row& row : rows) {
        KeptGame game;
        game.replayPath = row.replay;
        EXPECT_EQ(whyNotWatchable(game, rules), row.why) << row.replay;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

// The game's modes as a table of plain values, checked by its properties (every mode reached from
// play and play reached again, Escape back or out, a way out of every mode, the picture current),
// and the machine carrying it out, entering and leaving modes in order, without a window.
#include "app/modes/context.h"
#include "app/modes/mode.h"
#include "app/modes/modes.h"
#include "app/modes/modes_picture.h"
#include "files/replay_files.h"
#include "game/replay_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A mode that writes down what the machine did to it.
class Recorded : public Mode {
public:
    Recorded(ModeId id, std::vector<std::string>& log) : id_(id), log_(log) {}
    ModeId id() const override { return id_; }
    void enter(ModeContext& /*context*/, const ModeChange& change) override {
        log_.push_back(std::string("enter ") + modeName(id_) + (change.game ? " with a game" : ""));
    }
    void leave(ModeContext& /*context*/) override { log_.push_back(std::string("leave ") + modeName(id_)); }
    void uncover(ModeContext& /*context*/) override { log_.push_back(std::string("uncover ") + modeName(id_)); }
    void restart(ModeContext& /*context*/) override { log_.push_back(std::string("restart ") + modeName(id_)); }
    bool draw(ModeContext& /*context*/, float /*deltaTime*/) override { return true; }

private:
    ModeId id_;
    std::vector<std::string>& log_;
};

// Modes, each writing down what the machine did to it.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t m = 0; m < modeCount; ++m)
            context.modes.add(std::make_unique<Recorded>(static_cast<ModeId>(m), log));
    }
    std::vector<std::string> log;
    ModeContext context;
};

// The machine's modes in every order of events the table allows, found by trying every event
// from every stack of modes reached so far, each stack reached again from the start by its path.
class ModeGraph : public MachineTest {
protected:
    using Stack = std::vector<ModeId>;

    // The stack the events lead to from a start, or an empty one once the program ends.
    Stack after(ModeId first, const std::vector<ModeEvent>& events) {
        ModeContext fresh;
        for (std::size_t m = 0; m < modeCount; ++m) {
            fresh.modes.add(std::make_unique<Recorded>(static_cast<ModeId>(m), log));
        }
        fresh.modes.start(fresh, first, ModeEvent::Resume);
        for (ModeEvent e : events) fresh.handle(e);
        return fresh.modes.quitting() ? Stack{} : fresh.modes.stack();
    }

    // Every stack reachable from the start, and the stacks each event leads to from it.
    std::map<Stack, std::set<Stack>> reachable(ModeId first) {
        std::map<Stack, std::vector<ModeEvent>> paths{{{first}, {}}};
        std::map<Stack, std::set<Stack>> next;
        std::deque<Stack> todo{{first}};
        while (!todo.empty()) {
            const Stack from = todo.front();
            todo.pop_front();
            next[from];
            for (std::size_t e = 0; e < modeEventCount; ++e) {
                std::vector<ModeEvent> longer = paths[from];
                longer.push_back(static_cast<ModeEvent>(e));
                const Stack reached = after(first, longer);
                if (reached.empty()) continue;
                next[from].insert(reached);
                if (paths.emplace(reached, longer).second) todo.push_back(reached);
            }
        }
        return next;
    }
};

TEST_F(ModeGraph, EveryModeIsReachedFromPlayAndEveryWayLeadsBackToPlay) {
    for (const ModeStart& start : modeStarts) {
        SCOPED_TRACE(start.command);
        const std::map<Stack, std::set<Stack>> next = reachable(start.mode);
        std::set<ModeId> shown;
        for (const auto& [stack, successors] : next) shown.insert(stack.back());
        if (start.mode == ModeId::Playing) {
            EXPECT_EQ(shown.size(), modeCount) << "a mode play never reaches";
        }
        // The stacks from which play comes back: those in play, then any with a way into them.
        std::set<Stack> backToPlay;
        for (const auto& [stack, successors] : next) {
            if (stack.back() == ModeId::Playing) backToPlay.insert(stack);
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [stack, successors] : next) {
                if (backToPlay.count(stack)) continue;
                for (const Stack& s : successors) {
                    if (backToPlay.count(s)) {
                        backToPlay.insert(stack);
                        grew = true;
                        break;
                    }
                }
            }
        }
        for (const auto& [stack, successors] : next) {
            EXPECT_TRUE(backToPlay.count(stack))
                << "no way back to play from " << modeName(stack.back()) << " over " << stack.size() - 1 << " modes";
        }
    }
}

TEST(ModeTableRows, EscapeGoesBackOrEndsTheProgramAndEveryModeHasAWayOut) {
    using Kind = Transition::Kind;
    for (const ModeInfo& info : modeInfos) {
        SCOPED_TRACE(info.name);
        const Kind escape = transitionFor(info.id, ModeEvent::Escape).kind;
        EXPECT_TRUE(escape == Kind::Pop || escape == Kind::Back || escape == Kind::Quit);
        // A screen pushed over another goes back to it with Escape and Back alike.
        if (info.screen) {
            EXPECT_EQ(transitionFor(info.id, ModeEvent::Back).kind, Kind::Pop);
        }
        int leaving = 0;
        for (std::size_t e = 0; e < modeEventCount; ++e) {
            const Kind kind = transitionFor(info.id, static_cast<ModeEvent>(e)).kind;
            if (kind != Kind::Stay && kind != Kind::Quit) ++leaving;
        }
        EXPECT_GT(leaving, 0) << "no way out but the program's end";
        EXPECT_EQ(transitionFor(info.id, ModeEvent::Quit).kind, Kind::Quit) << "the menus' Quit ends the program";
    }
    // One row per mode and event: a second would never be read.
    for (std::size_t i = 0; i < std::size(modeRows); ++i) {
        for (std::size_t j = i + 1; j < std::size(modeRows); ++j) {
            EXPECT_FALSE(modeRows[i].from == modeRows[j].from && modeRows[i].event == modeRows[j].event)
                << "rows " << i << " and " << j;
        }
    }
}

// docs/modes.dot is the picture the table draws: a change to the table redraws it.
TEST(ModeTableRows, ThePictureIsDrawnFromTheTable) {
    std::ifstream file(std::string(VORTBALL_SOURCE_DIR) + "/docs/modes.dot");
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), modesPicture())
        << "docs/modes.dot is not the table's picture; redraw it with: build/tools/vortball_modes_dot > docs/modes.dot "
           "&& dot -Tsvg docs/modes.dot -o docs/modes.svg";
}

TEST_F(MachineTest, APushedModeReturnsToTheOneItCoveredWhichIsNeitherLeftNorEnteredAgain) {
    context.modes.start(context, ModeId::Playing, ModeEvent::Resume);
    context.handle(ModeEvent::Pause);
    EXPECT_EQ(context.modes.current().id(), ModeId::Paused);
    ASSERT_NE(context.modes.below(), nullptr);
    EXPECT_EQ(context.modes.below()->id(), ModeId::Playing);
    context.handle(ModeEvent::OpenSettings);
    context.handle(ModeEvent::Escape);  // back one screen, not the program's end
    context.handle(ModeEvent::Click);
    context.handle(ModeEvent::TimeUp);
    context.handle({ModeEvent::Watch, std::make_shared<const Replay>()});  // the game it carries is watched
    context.handle(ModeEvent::Back);
    context.handle(ModeEvent::PlayAgain);
    EXPECT_EQ(context.modes.below(), nullptr);
    EXPECT_FALSE(context.modes.quitting());
    context.handle(ModeEvent::Escape);
    EXPECT_TRUE(context.modes.quitting());
    context.handle(ModeEvent::Pause);  // nothing happens once the program is ending
    EXPECT_EQ(log, (std::vector<std::string>{"enter Playing", "enter Paused", "enter Settings", "leave Settings",
                                             "uncover Paused", "leave Paused", "uncover Playing", "leave Playing",
                                             "enter GameOver", "enter Replay with a game", "leave Replay",
                                             "uncover GameOver", "leave GameOver", "enter Playing"}));
    EXPECT_EQ(context.modes.current().id(), ModeId::Playing);
}

TEST_F(MachineTest, RestartStartsTheCoveredModeOverAndBackFromTheFirstModeEndsTheProgram) {
    context.modes.start(context, ModeId::Replay, {ModeEvent::Watch, std::make_shared<const Replay>()});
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
    EXPECT_EQ(log, (std::vector<std::string>{"enter Replay with a game", "enter Paused", "leave Paused",
                                             "uncover Replay", "restart Replay", "enter Paused", "enter KeptGames",
                                             "leave KeptGames", "uncover Paused", "leave Paused", "uncover Replay"}));
}

// Race from the kept games leaves every mode for a new game that races the game the event carries.
TEST_F(MachineTest, RaceResetsToANewGameCarryingTheGameToRace) {
    context.modes.start(context, ModeId::Playing, ModeEvent::Resume);
    context.handle(ModeEvent::Pause);
    context.handle(ModeEvent::OpenKeptGames);
    context.handle({ModeEvent::Race, std::make_shared<const Replay>()});
    EXPECT_EQ(context.modes.stack(), std::vector<ModeId>{ModeId::Playing});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Playing", "enter Paused", "enter KeptGames", "leave KeptGames",
                                             "leave Paused", "leave Playing", "enter Playing with a game"}));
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

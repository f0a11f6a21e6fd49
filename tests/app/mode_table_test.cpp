// The game's modes as a table of plain values: from each mode, each event, the next mode; and
// the machine carrying it out, entering and leaving modes in order, without a window.
#include "app/modes/context.h"
#include "app/modes/mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = Transition::Kind;

struct Row {
    ModeId from = ModeId::Playing;
    ModeEvent event = ModeEvent::Pause;
    Transition to;
};

// Every mode with every event: a missing or changed row is a change of how the game behaves.
const Row table[] = {
    {ModeId::Playing, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::Playing, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Playing, ModeEvent::Click, {Kind::Stay}},
    {ModeId::Playing, ModeEvent::PlayAgain, {Kind::Stay}},
    {ModeId::Playing, ModeEvent::TimeUp, {Kind::GoTo, ModeId::GameOver}},
    {ModeId::Playing, ModeEvent::Quit, {Kind::Quit}},
    {ModeId::Paused, ModeEvent::Pause, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::FocusLost, {Kind::Stay}},
    {ModeId::Paused, ModeEvent::Click, {Kind::Pop}},
    {ModeId::Paused, ModeEvent::PlayAgain, {Kind::Stay}},
    {ModeId::Paused, ModeEvent::TimeUp, {Kind::Stay}},
    {ModeId::Paused, ModeEvent::Quit, {Kind::Quit}},
    {ModeId::GameOver, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::GameOver, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::GameOver, ModeEvent::Click, {Kind::Stay}},
    {ModeId::GameOver, ModeEvent::PlayAgain, {Kind::GoTo, ModeId::Playing}},
    {ModeId::GameOver, ModeEvent::TimeUp, {Kind::Stay}},
    {ModeId::GameOver, ModeEvent::Quit, {Kind::Quit}},
    {ModeId::Replay, ModeEvent::Pause, {Kind::Push, ModeId::Paused}},
    {ModeId::Replay, ModeEvent::FocusLost, {Kind::Push, ModeId::Paused}},
    {ModeId::Replay, ModeEvent::Click, {Kind::Stay}},
    {ModeId::Replay, ModeEvent::PlayAgain, {Kind::Stay}},
    {ModeId::Replay, ModeEvent::TimeUp, {Kind::Stay}},
    {ModeId::Replay, ModeEvent::Quit, {Kind::Quit}},
};

TEST(ModeTable, EachEventInEachModeLeadsWhereTheGameGoes) {
    static_assert(std::size(table) == modeCount * modeEventCount, "every mode with every event");
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(modeName(row.from)) + " + " + modeEventName(row.event));
        const Transition got = transitionFor(row.from, row.event);
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(row.to.kind));
        if (row.to.hasTarget()) {
            EXPECT_EQ(modeName(got.to), std::string(modeName(row.to.to)));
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
    bool draw(ModeContext& /*context*/, float /*deltaTime*/) override { return true; }

private:
    ModeId id_;
    std::vector<std::string>& log_;
};

TEST(ModeMachine, APushedModeReturnsToTheOneItCoveredWhichIsNeitherLeftNorEnteredAgain) {
    std::vector<std::string> log;
    ModeContext context;
    for (ModeId id : {ModeId::Playing, ModeId::Paused, ModeId::GameOver, ModeId::Replay}) {
        context.modes.add(std::make_unique<Recorded>(id, log));
    }
    context.modes.start(context, ModeId::Playing);
    context.handle(ModeEvent::Pause);
    EXPECT_EQ(context.modes.current().id(), ModeId::Paused);
    ASSERT_NE(context.modes.below(), nullptr);
    EXPECT_EQ(context.modes.below()->id(), ModeId::Playing);
    context.handle(ModeEvent::Click);
    context.handle(ModeEvent::TimeUp);
    context.handle(ModeEvent::FocusLost);
    context.handle(ModeEvent::Pause);
    context.handle(ModeEvent::PlayAgain);  // Enter on the game over, once it plays on
    EXPECT_EQ(context.modes.below(), nullptr);
    EXPECT_FALSE(context.modes.quitting());
    context.handle(ModeEvent::Quit);
    EXPECT_TRUE(context.modes.quitting());
    context.handle(ModeEvent::Pause);  // nothing happens once the program is ending
    EXPECT_EQ(log, (std::vector<std::string>{"enter Playing", "enter Paused", "leave Paused", "leave Playing",
                                             "enter GameOver", "enter Paused", "leave Paused", "leave GameOver",
                                             "enter Playing"}));
    EXPECT_EQ(context.modes.current().id(), ModeId::Playing);
}

}  // namespace

// The machine that carries out the modes' table.
#include "app/modes/mode.h"

#include <cstdlib>

namespace {

using Kind = Transition::Kind;

// Keeps the modes as a stack and turns events into enter, leave, uncover and restart calls on it.
// modes_ owns one object per id, while stack_ only points at them, the current mode last. Modes
// must be added before they are needed; start puts in the first one, and from then on handle makes
// the changes until quitting_ is set.
std::size_t indexOf(ModeId id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

void ModeMachine::add(std::unique_ptr<Mode> mode) {
    // The id is read before the move empties the pointer.
    const ModeId id = mode->id();
    modes_[indexOf(id)] = std::move(mode);
}

Mode& ModeMachine::mode(ModeId id) const {
    // Every mode the table can reach is added at start; a missing one is a programming error.
    if (!modes_[indexOf(id)]) std::abort();
    return *modes_[indexOf(id)];
}

void ModeMachine::start(ModeContext& context, ModeId first, const ModeChange& why) {
    stack_ = {&mode(first)};
    stack_.back()->enter(context, why);
}

bool ModeMachine::inStack(ModeId id) const {
    for (const Mode* m : stack_) {
        if (m->id() == id) return true;
    }
    return false;
}

std::vector<ModeId> ModeMachine::stack() const {
    std::vector<ModeId> ids;
    for (const Mode* m : stack_) ids.push_back(m->id());
    return ids;
}

const GameState* ModeMachine::shownGame(const ModeContext& context) const {
    for (auto m = stack_.rbegin(); m != stack_.rend(); ++m) {
        if (const GameState* game = (*m)->shownGame(context)) return game;
    }
    return nullptr;
}

void ModeMachine::handle(ModeContext& context, const ModeChange& change) {
    if (stack_.empty() || quitting_) return;
    const Transition t = transitionFor(current().id(), change.event);
    switch (t.kind) {
        case Kind::Stay: break;
        // With Playing, Paused, KeptGames and Replay stacked, Pause in the replay changes nothing,
        // as Paused is already there.
        case Kind::Push:
            // One object per mode: a mode already below cannot be pushed again.
            if (inStack(t.to)) break;
            stack_.push_back(&mode(t.to));
            stack_.back()->enter(context, change);
            break;
        case Kind::Back:
            if (stack_.size() < 2) {
                quitting_ = true;
                break;
            }
            [[fallthrough]];
        case Kind::Pop:
            if (stack_.size() < 2) break;
            stack_.back()->leave(context);
            stack_.pop_back();
            stack_.back()->uncover(context);
            break;
        // The covered mode is current again before it restarts; over one that is not restartable,
        // such as GameOver, the pause menu stays.
        case Kind::Restart:
            if (stack_.size() < 2 || !modeInfo(below()->id()).restartable) break;
            stack_.back()->leave(context);
            stack_.pop_back();
            stack_.back()->uncover(context);
            stack_.back()->restart(context);
            break;
        // Only the top is replaced; the modes under it get no call.
        case Kind::GoTo:
            stack_.back()->leave(context);
            stack_.back() = &mode(t.to);
            stack_.back()->enter(context, change);
            break;
        case Kind::Reset:
            // Modes are left from the top down without uncover, since none of them is returned to.
            // Emptying the stack also lets Playing be entered anew when it was the bottom.
            while (!stack_.empty()) {
                stack_.back()->leave(context);
                stack_.pop_back();
            }
            stack_.push_back(&mode(t.to));
            stack_.back()->enter(context, change);
            break;
        case Kind::Quit: quitting_ = true; break;
    }
}

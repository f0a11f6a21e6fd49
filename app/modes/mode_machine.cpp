// The modes' table and the machine that carries it out.
#include "app/modes/mode.h"

#include <cstdlib>

namespace {

using Kind = Transition::Kind;

constexpr Transition stay{Kind::Stay};
constexpr Transition pop{Kind::Pop};
constexpr Transition quit{Kind::Quit};
constexpr Transition pushPaused{Kind::Push, ModeId::Paused};

std::size_t indexOf(ModeId id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

Transition transitionFor(ModeId from, ModeEvent event) {
    // Escape ends the program from every mode; the window's close control does too, outside the table.
    if (event == ModeEvent::Quit) return quit;
    switch (from) {
        case ModeId::Playing:
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost) return pushPaused;
            if (event == ModeEvent::TimeUp) return {Kind::GoTo, ModeId::GameOver};
            return stay;  // Enter during play is forgotten
        case ModeId::Paused:
            // A click plays on and is no shot.
            if (event == ModeEvent::Pause || event == ModeEvent::Click) return pop;
            return stay;
        case ModeId::GameOver:
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost) return pushPaused;
            if (event == ModeEvent::PlayAgain) return {Kind::GoTo, ModeId::Playing};
            return stay;
        case ModeId::Replay:
            // The replayed game's own end is part of the replay.
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost) return pushPaused;
            return stay;
    }
    return stay;
}

const char* modeName(ModeId mode) {
    static const char* const names[] = {"Playing", "Paused", "GameOver", "Replay"};
    return names[indexOf(mode)];
}

const char* modeEventName(ModeEvent event) {
    static const char* const names[] = {"Pause", "FocusLost", "Click", "PlayAgain", "TimeUp", "Quit"};
    return names[static_cast<std::size_t>(event)];
}

void ModeMachine::add(std::unique_ptr<Mode> mode) {
    const ModeId id = mode->id();
    modes_[indexOf(id)] = std::move(mode);
}

Mode& ModeMachine::mode(ModeId id) const {
    // Every mode the table can reach is added at start; a missing one is a programming error.
    if (!modes_[indexOf(id)]) std::abort();
    return *modes_[indexOf(id)];
}

void ModeMachine::start(ModeContext& context, ModeId first) {
    stack_ = {&mode(first)};
    stack_.back()->enter(context);
}

void ModeMachine::handle(ModeContext& context, ModeEvent event) {
    if (stack_.empty() || quitting_) return;
    const Transition t = transitionFor(current().id(), event);
    switch (t.kind) {
        case Kind::Stay: break;
        case Kind::Push:
            stack_.push_back(&mode(t.to));
            stack_.back()->enter(context);
            break;
        case Kind::Pop:
            if (stack_.size() < 2) break;
            stack_.back()->leave(context);
            stack_.pop_back();
            break;
        case Kind::GoTo:
            stack_.back()->leave(context);
            stack_.back() = &mode(t.to);
            stack_.back()->enter(context);
            break;
        case Kind::Quit: quitting_ = true; break;
    }
}

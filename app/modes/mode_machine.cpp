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
    // The menus' Quit ends the program from every screen; the window's close control does too,
    // outside the table.
    if (event == ModeEvent::Quit) return quit;
    switch (from) {
        case ModeId::Playing:
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost || event == ModeEvent::PadLost) {
                return pushPaused;
            }
            if (event == ModeEvent::TimeUp) return {Kind::GoTo, ModeId::GameOver};
            if (event == ModeEvent::Escape) return quit;
            return stay;  // Enter during play is forgotten
        case ModeId::Paused:
            // A click on no item plays on, and is no shot.
            if (event == ModeEvent::Pause || event == ModeEvent::Click || event == ModeEvent::Resume ||
                event == ModeEvent::Back) {
                return pop;
            }
            if (event == ModeEvent::Restart) return {Kind::Restart};
            if (event == ModeEvent::OpenKeptGames) return {Kind::Push, ModeId::KeptGames};
            if (event == ModeEvent::OpenSettings) return {Kind::Push, ModeId::Settings};
            if (event == ModeEvent::OpenHelp) return {Kind::Push, ModeId::Help};
            if (event == ModeEvent::Escape) return quit;  // on the pause menu's top level, as in play
            return stay;
        case ModeId::GameOver:
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost || event == ModeEvent::PadLost) {
                return pushPaused;
            }
            if (event == ModeEvent::PlayAgain) return {Kind::GoTo, ModeId::Playing};
            if (event == ModeEvent::Watch) return {Kind::Push, ModeId::Replay};
            if (event == ModeEvent::OpenKeptGames) return {Kind::Push, ModeId::KeptGames};
            if (event == ModeEvent::OpenSettings) return {Kind::Push, ModeId::Settings};
            if (event == ModeEvent::Escape) return quit;
            return stay;
        case ModeId::Replay:
            // The replayed game's own end is part of the replay.
            if (event == ModeEvent::Pause || event == ModeEvent::FocusLost || event == ModeEvent::PadLost) {
                return pushPaused;
            }
            if (event == ModeEvent::Escape || event == ModeEvent::Back) return {Kind::Back};
            return stay;
        case ModeId::KeptGames:
            if (event == ModeEvent::Watch) return {Kind::Push, ModeId::Replay};
            if (event == ModeEvent::Race) return {Kind::Reset, ModeId::Playing};
            if (event == ModeEvent::Escape || event == ModeEvent::Back) return pop;
            return stay;
        case ModeId::Settings:
            if (event == ModeEvent::KeyChoice) return {Kind::Push, ModeId::Keys};
            if (event == ModeEvent::Escape || event == ModeEvent::Back) return pop;
            return stay;
        case ModeId::Help:
        case ModeId::Keys:
            if (event == ModeEvent::Escape || event == ModeEvent::Back) return pop;
            return stay;
    }
    return stay;
}

const char* modeName(ModeId mode) {
    static const char* const names[] = {"Playing",   "Paused",   "GameOver", "Replay",
                                        "KeptGames", "Settings", "Help",     "Keys"};
    return names[indexOf(mode)];
}

const char* modeEventName(ModeEvent event) {
    static const char* const names[] = {"Pause", "FocusLost", "Click",   "PlayAgain",     "TimeUp",       "Escape",
                                        "Back",  "Resume",    "Restart", "OpenKeptGames", "OpenSettings", "OpenHelp",
                                        "Watch", "Quit",      "PadLost", "KeyChoice",     "Race"};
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

bool ModeMachine::inStack(ModeId id) const {
    for (const Mode* m : stack_) {
        if (m->id() == id) return true;
    }
    return false;
}

const GameState* ModeMachine::shownGame(const ModeContext& context) const {
    for (auto m = stack_.rbegin(); m != stack_.rend(); ++m) {
        if (const GameState* game = (*m)->shownGame(context)) return game;
    }
    return nullptr;
}

void ModeMachine::handle(ModeContext& context, ModeEvent event) {
    if (stack_.empty() || quitting_) return;
    const Transition t = transitionFor(current().id(), event);
    switch (t.kind) {
        case Kind::Stay: break;
        case Kind::Push:
            // One object per mode: a mode already below cannot be pushed again.
            if (inStack(t.to)) break;
            stack_.push_back(&mode(t.to));
            stack_.back()->enter(context);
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
        case Kind::Restart:
            if (stack_.size() < 2 || !below()->canRestart()) break;
            stack_.back()->leave(context);
            stack_.pop_back();
            stack_.back()->uncover(context);
            stack_.back()->restart(context);
            break;
        case Kind::GoTo:
            stack_.back()->leave(context);
            stack_.back() = &mode(t.to);
            stack_.back()->enter(context);
            break;
        case Kind::Reset:
            while (!stack_.empty()) {
                stack_.back()->leave(context);
                stack_.pop_back();
            }
            stack_.push_back(&mode(t.to));
            stack_.back()->enter(context);
            break;
        case Kind::Quit: quitting_ = true; break;
    }
}

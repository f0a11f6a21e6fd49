// The game's modes as data: the modes, the events that change them, and one table of rows saying
// what an event does in a mode. The machine carries the rows out, the test checks properties of
// the table, and docs/modes.dot is drawn from it (tools/modes_dot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

enum class ModeId : std::uint8_t {
    Playing,    // a new game, the countdown running
    Paused,     // the pause menu, over the mode it paused, which it returns to
    GameOver,   // time is up: the last ball may still score, then the game is kept; its menu
    Replay,     // watching a recorded game, with its controls
    KeptGames,  // the table of the kept games
    Settings,   // the settings screen
    Help,       // the keys and how to play
    Keys,       // the keys the player chooses
    Academy,    // the course: the levels with their medals, and a lesson's card
    Count
};
inline constexpr std::size_t modeCount = static_cast<std::size_t>(ModeId::Count);

// What may change the mode: keys, the window, the game, and the menus' items.
enum class ModeEvent : std::uint8_t {
    Pause,          // P
    FocusLost,      // the window lost the focus it had
    Click,          // a left click that is on no menu
    PlayAgain,      // the game over menu's Play again (Enter, where its focus starts)
    TimeUp,         // the game's countdown ran out
    Escape,         // Escape: back one screen, or the program's end where play would end it
    Back,           // Backspace: back one screen
    Resume,         // the pause menu's items ...
    Restart,        //
    OpenKeptGames,  //
    OpenSettings,   //
    OpenHelp,       //
    Watch,          // watch the game the event carries
    Quit,           // the menus' Quit
    PadLost,        // the gamepad was pulled out
    KeyChoice,      // the settings' Keys
    Race,           // a new game against the ghost of the game the event carries
    OpenAcademy,    // the menus' Academy
    StartLevel,     // a lesson's Start: a new game on the level the event carries
    NextLesson,     // the game over menu's Next lesson: the card of the lesson the event carries
    Count
};
inline constexpr std::size_t modeEventCount = static_cast<std::size_t>(ModeEvent::Count);

// The table's answer: stay, cover the mode with another (it returns to it), go back to the mode
// below (Back: or end the program when there is none), the covered mode starts over, go to
// another mode instead, leave every mode for a new first one (Reset), or end the program.
struct Transition {
    enum class Kind : std::uint8_t { Stay, Push, Pop, Back, Restart, GoTo, Reset, Quit };
    Kind kind = Kind::Stay;
    ModeId to = ModeId::Playing;  // for Push, GoTo and Reset

    constexpr bool hasTarget() const { return kind == Kind::Push || kind == Kind::GoTo || kind == Kind::Reset; }
    constexpr bool operator==(const Transition& o) const { return kind == o.kind && (to == o.to || !hasTarget()); }
};

// What the modes' picture says of a mode; restartable: the pause menu's Restart starts it over.
struct ModeInfo {
    ModeId id;
    const char* name;
    const char* what;
    const char* file;
    bool screen;  // a menu screen pushed over the others
    bool restartable;
};

inline constexpr ModeInfo modeInfos[] = {
    {ModeId::Playing, "Playing", "a new game, the countdown running", "playing.cpp", false, true},
    {ModeId::Paused, "Paused", "the pause menu over the mode it paused;\nstill picture, sound held", "paused.cpp",
     false, false},
    {ModeId::GameOver, "GameOver", "the result and its menu; the last ball\nmay score, then the game is kept",
     "game_over.cpp", false, false},
    {ModeId::Replay, "Replay", "a recorded game and its controls", "replay.cpp", false, true},
    {ModeId::KeptGames, "KeptGames", "the kept games' table", "kept_games_screen.cpp", true, false},
    {ModeId::Settings, "Settings", "the settings", "settings_screen.cpp", true, false},
    {ModeId::Help, "Help", "how to play, every key", "help_screen.cpp", true, false},
    {ModeId::Keys, "Keys", "the keys of the player's choosing", "keys_screen.cpp", true, false},
    {ModeId::Academy, "Academy", "the course: its levels with their medals,\nand a lesson's card", "academy_screen.cpp",
     true, false},
};

// An event's name and what makes it, for the trace and the picture.
struct ModeEventInfo {
    ModeEvent id;
    const char* name;
    const char* how;  // empty when the name says it
};

inline constexpr ModeEventInfo modeEventInfos[] = {
    {ModeEvent::Pause, "Pause", "P, Start"},
    {ModeEvent::FocusLost, "FocusLost", ""},
    {ModeEvent::Click, "Click", "beside the menu"},
    {ModeEvent::PlayAgain, "PlayAgain", "Enter"},
    {ModeEvent::TimeUp, "TimeUp", ""},
    {ModeEvent::Escape, "Escape", ""},
    {ModeEvent::Back, "Back", "Backspace, B"},
    {ModeEvent::Resume, "Resume", ""},
    {ModeEvent::Restart, "Restart", ""},
    {ModeEvent::OpenKeptGames, "OpenKeptGames", ""},
    {ModeEvent::OpenSettings, "OpenSettings", ""},
    {ModeEvent::OpenHelp, "OpenHelp", ""},
    {ModeEvent::Watch, "Watch", ""},
    {ModeEvent::Quit, "Quit", "the menus' item"},
    {ModeEvent::PadLost, "PadLost", ""},
    {ModeEvent::KeyChoice, "KeyChoice", ""},
    {ModeEvent::Race, "Race", ""},
    {ModeEvent::OpenAcademy, "OpenAcademy", ""},
    {ModeEvent::StartLevel, "StartLevel", "a lesson's Start"},
    {ModeEvent::NextLesson, "NextLesson", ""},
};

// Every mode and every event has its line, at its own index: a mode or an event added to its
// enum and not here does not build.
template <typename Info, std::size_t n>
constexpr bool eachAtItsIndex(const Info (&infos)[n]) {
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<std::size_t>(infos[i].id) != i) return false;
    }
    return true;
}
static_assert(std::size(modeInfos) == modeCount && eachAtItsIndex(modeInfos), "one line per mode, in order");
static_assert(std::size(modeEventInfos) == modeEventCount && eachAtItsIndex(modeEventInfos),
              "one line per event, in order");

// A row: what the event does in the mode; a row from anyMode holds in every mode that has no row
// of its own for the event. Every event a mode has no row for is ignored there (Stay).
struct ModeRow {
    ModeId from{};
    ModeEvent event{};
    Transition transition;
};
inline constexpr ModeId anyMode = ModeId::Count;

// The rows' answers.
constexpr Transition pushMode(ModeId to) {
    return {Transition::Kind::Push, to};
}
constexpr Transition goToMode(ModeId to) {
    return {Transition::Kind::GoTo, to};
}
constexpr Transition resetToMode(ModeId to) {
    return {Transition::Kind::Reset, to};
}
inline constexpr Transition popMode{Transition::Kind::Pop};
inline constexpr Transition backOrEnd{Transition::Kind::Back};
inline constexpr Transition restartCovered{Transition::Kind::Restart};
inline constexpr Transition endProgram{Transition::Kind::Quit};

inline constexpr ModeRow modeRows[] = {
    // The menus' Quit ends the program from every screen; the window's close control does too,
    // outside the table.
    {anyMode, ModeEvent::Quit, endProgram},

    {ModeId::Playing, ModeEvent::Pause, pushMode(ModeId::Paused)},
    {ModeId::Playing, ModeEvent::FocusLost, pushMode(ModeId::Paused)},
    {ModeId::Playing, ModeEvent::PadLost, pushMode(ModeId::Paused)},
    {ModeId::Playing, ModeEvent::TimeUp, goToMode(ModeId::GameOver)},
    {ModeId::Playing, ModeEvent::Escape, endProgram},  // Enter during play is forgotten

    // A click on no item plays on, and is no shot.
    {ModeId::Paused, ModeEvent::Pause, popMode},
    {ModeId::Paused, ModeEvent::Click, popMode},
    {ModeId::Paused, ModeEvent::Resume, popMode},
    {ModeId::Paused, ModeEvent::Back, popMode},
    {ModeId::Paused, ModeEvent::Restart, restartCovered},
    {ModeId::Paused, ModeEvent::OpenKeptGames, pushMode(ModeId::KeptGames)},
    {ModeId::Paused, ModeEvent::OpenSettings, pushMode(ModeId::Settings)},
    {ModeId::Paused, ModeEvent::OpenHelp, pushMode(ModeId::Help)},
    {ModeId::Paused, ModeEvent::OpenAcademy, pushMode(ModeId::Academy)},
    {ModeId::Paused, ModeEvent::Escape, endProgram},  // on the pause menu's top level, as in play

    {ModeId::GameOver, ModeEvent::Pause, pushMode(ModeId::Paused)},
    {ModeId::GameOver, ModeEvent::FocusLost, pushMode(ModeId::Paused)},
    {ModeId::GameOver, ModeEvent::PadLost, pushMode(ModeId::Paused)},
    {ModeId::GameOver, ModeEvent::PlayAgain, goToMode(ModeId::Playing)},
    {ModeId::GameOver, ModeEvent::Watch, pushMode(ModeId::Replay)},
    {ModeId::GameOver, ModeEvent::OpenKeptGames, pushMode(ModeId::KeptGames)},
    {ModeId::GameOver, ModeEvent::OpenSettings, pushMode(ModeId::Settings)},
    {ModeId::GameOver, ModeEvent::OpenAcademy, pushMode(ModeId::Academy)},
    {ModeId::GameOver, ModeEvent::NextLesson, pushMode(ModeId::Academy)},
    {ModeId::GameOver, ModeEvent::Escape, endProgram},

    // The replayed game's own end is part of the replay.
    {ModeId::Replay, ModeEvent::Pause, pushMode(ModeId::Paused)},
    {ModeId::Replay, ModeEvent::FocusLost, pushMode(ModeId::Paused)},
    {ModeId::Replay, ModeEvent::PadLost, pushMode(ModeId::Paused)},
    {ModeId::Replay, ModeEvent::Escape, backOrEnd},
    {ModeId::Replay, ModeEvent::Back, backOrEnd},

    {ModeId::KeptGames, ModeEvent::Watch, pushMode(ModeId::Replay)},
    {ModeId::KeptGames, ModeEvent::Race, resetToMode(ModeId::Playing)},
    {ModeId::KeptGames, ModeEvent::Escape, popMode},
    {ModeId::KeptGames, ModeEvent::Back, popMode},

    {ModeId::Settings, ModeEvent::KeyChoice, pushMode(ModeId::Keys)},
    {ModeId::Settings, ModeEvent::Escape, popMode},
    {ModeId::Settings, ModeEvent::Back, popMode},

    {ModeId::Help, ModeEvent::Escape, popMode},
    {ModeId::Help, ModeEvent::Back, popMode},

    {ModeId::Keys, ModeEvent::Escape, popMode},
    {ModeId::Keys, ModeEvent::Back, popMode},

    // A lesson started from the course leaves every mode for its new game.
    {ModeId::Academy, ModeEvent::StartLevel, resetToMode(ModeId::Playing)},
    {ModeId::Academy, ModeEvent::Escape, popMode},
    {ModeId::Academy, ModeEvent::Back, popMode},
};

// How the program starts: the first mode, and the command that starts there.
struct ModeStart {
    ModeId mode;
    const char* command;
};
inline constexpr ModeStart modeStarts[] = {{ModeId::Playing, "vortball"}, {ModeId::Replay, "vortball --replay FILE"}};

// What the event does in the mode: its row, else the row from any mode, else stay.
constexpr Transition transitionFor(ModeId from, ModeEvent event) {
    Transition fromAny{};
    for (const ModeRow& row : modeRows) {
        if (row.event != event) continue;
        if (row.from == from) return row.transition;
        if (row.from == anyMode) fromAny = row.transition;
    }
    return fromAny;
}

constexpr const ModeInfo& modeInfo(ModeId mode) {
    return modeInfos[static_cast<std::size_t>(mode)];
}
constexpr const char* modeName(ModeId mode) {
    return modeInfo(mode).name;
}
constexpr const char* modeEventName(ModeEvent event) {
    return modeEventInfos[static_cast<std::size_t>(event)].name;
}

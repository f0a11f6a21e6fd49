// The overlay: help page, fading status message, score and time or the final result with the
// best games, as a list of text draws decided from plain values, and the step of the frame that
// draws them.
#pragma once

#include "game/game_state.h"
#include "core/key_switches.h"
#include "files/kept_games.h"
#include "text/font_glyphs.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Shader;
class TextRenderer;

enum class HudFont { Hud, HelpTitle };

// One renderText call: font, text, pen position in window pixels (baseline from the bottom), scale, colour.
struct TextDraw {
    HudFont font;
    std::string text;
    float x;
    float y;
    float scale;
    glm::vec4 colour;
    // Drawn over a dark copy of itself, a little down and right, to read on any background
    // (the small lines of the game-over screen sit over the stands and the rings).
    bool shadowed = false;
};

// A kept game's line in the game-over table.
struct ScoreRow {
    int rank = 0;  // 1 is the best
    std::int64_t score = 0;
    std::string date;  // when it ended, "2026-12-16 22:05"
    bool thisGame = false;
};

// What the game-over screen shows under the result besides it.
struct GameOverScores {
    enum class Table {
        Pending,  // the game is not over yet (a last ball may still score): no table
        Kept,     // the rows
        Waiting,  // another game holds the store: this one is written later
        Busy,     // kept, but another game holds the store and it cannot be read back now
        NotKept,  // no store this time
        Failed,   // not written (a full disk, a read-only store): tried again later
    };
    bool playAgain = false;  // Enter starts a new game
    Table table = Table::Pending;
    std::string why;  // for Failed: "the disk is full", ...
    bool newBest = false;
    std::vector<ScoreRow> rows;  // the best first; this game's row last when it ranks lower
    std::string world;           // a ranked game's fate on the world's board: "World rank 12 of 340", ...
    bool worldBest = false;      // first on the world's board
    std::string medal;           // a lesson's medal line: "SILVER! 2 more goals for gold"; empty for Classic
    int medalKind = 0;           // the medal it names (game/level.h's Medal), for its colour
};

// What a level adds to the overlay besides the game's own lines; nothing for Classic.
struct LevelOverlay {
    std::string name;                 // over the score; empty for Classic
    std::vector<std::string> lesson;  // the lesson's lines, shown as a game of the level starts
    float lessonAlpha = 0.0f;         // 1 at the start, fading out after a few seconds
    int goalsToFinish = 0;            // a level timed to its goals: how many
    int nextRing = -1;                // a level counting its rings in order: the next one, from 0
    double seconds = -1.0;            // a timed level's finish, once there is one
};

// What the current mode puts on the overlay besides the game's own lines.
struct ModeOverlay {
    bool paused = false;              // the pause menu shows "PAUSED" where the result was once the game is over
    GameOverScores scores;            // under the result, once the game is over
    const GameState* game = nullptr;  // the game shown; a new game's lines when null
    int ghostScore = -1;              // a ghost's score beside the player's; -1: no ghost
    bool ghostEnded = false;          // the ghost's game is over
    bool ranked = false;              // the game is played for the world's board
    LevelOverlay level;
};

// The room a text takes in a font at a scale, with the pen at (0, 0).
using MeasureText = std::function<TextBox(HudFont font, const std::string& text, float scale)>;

// The overlay is laid out for 1280 x 960 and scaled with the window: by its height, or by its
// width when the window is narrower than 4:3, so text keeps its size on screen at any size.
float hudScale(float width, float height);

// What the overlay draws this frame, in drawing order, for a window of width x height pixels.
// The time left keeps its place at 80 % of the width unless it would run off the right edge.
// A paused game leaves the middle to the pause menu: the result is not shown once the game is over.
// Once the game is over, the scores' lines go under the result.
std::vector<TextDraw> layoutHud(const KeySwitches& settings, const GameState& game, int renderedObjects, float width,
                                float height, const MeasureText& measure, const ModeOverlay& overlay = {});

// How many of the best games the game-over screen lists.
inline constexpr int gameOverRows = 5;

// The game-over table of a game's standing among the kept games (Enter not offered yet).
GameOverScores gameOverScoresOf(const GameStanding& standing);

// The time left as the HUD writes it: whole seconds, truncated toward zero.
std::string timeLeftText(double timeLeft);

// One frame's fade of the status message: while the timer is above 0 it falls by 0.01, so a
// message set to 2.0 shows for 201 frames whatever the frame rate.
float fadeStatusTimer(float statusTimer);

// The overlay step of the frame: draws the layout for a picture of width x height into whatever
// target is bound, with the GL state as the steps before it left it, and fades the status message.
void drawHud(const Shader& textProgram, TextRenderer& hudFont, TextRenderer& helpTitleFont, KeySwitches& switches,
             int width, int height, const ModeOverlay& overlay);

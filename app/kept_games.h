// The kept games as the player meets them: where the store lives, the table of the game-over
// screen, the --scores listing and the best game's replay.
#pragma once

#include "app/hud.h"
#include "app/score_store.h"

#include <ostream>
#include <string>
#include <vector>

// How many of the best games the game-over screen lists.
inline constexpr int gameOverRows = 5;

// $XDG_DATA_HOME/vortball/scores.sqlite (~/.local/share/vortball/ when it is unset).
std::string scoreStorePath();

// The console line of a game's end: "Game 2 over: score 5".
std::string gameOverLine(int gameNumber, int score);

// The game-over screen's table once the game went to the store: the best games with this one
// marked (after them, with its rank, when it ranks lower), "NEW BEST!" when it is first with a
// score above 0; or that
// it waits for another game's write (written false), or that no store is kept (store null).
// game.id is the store's id for it when it was written.
GameOverScores keptGameScores(ScoreStore* store, const KeptGame& game, bool written);

// The --scores listing, best first: a header line, then rank, score, date, how the game ended
// and its replay ("-" when none was written), one game a line.
std::string scoresListing(const std::vector<KeptGame>& games);

// --scores: the listing of the store at path on out, its notes on err; a store that does not
// exist yet is not made. Returns the exit status: 0, or 1 when no store could be opened.
int listScores(const std::string& path, std::ostream& out, std::ostream& err);

// --replay best: the best game's replay file, or an empty path and the line that says why not.
struct BestReplay {
    std::string path;
    std::string problem;
};
BestReplay bestReplay(const std::string& storePath, std::ostream& err);

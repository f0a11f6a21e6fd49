// The kept games as the player meets them: where the store lives, where a game that just ended
// stands among them, the --scores listing and the best game's replay.
#pragma once

#include "files/score_store.h"

#include <ostream>
#include <string>
#include <vector>

// $XDG_DATA_HOME/vortball/scores.sqlite (~/.local/share/vortball/ when it is unset).
std::string scoreStorePath();

// A kept game with its place among the others (1 is the best).
struct RankedGame {
    int rank = 0;
    KeptGame game;
    bool thisGame = false;
};

// Where a game that just went to the store stands.
struct GameStanding {
    enum class Table {
        Kept,     // the rows
        Waiting,  // another game holds the store: this one is written later
        Busy,     // kept, but another game holds the store and it cannot be read back now
        NotKept,  // no store this time
        Failed,   // not written (a full disk, a read-only store): tried again later, why says why
    };
    Table table = Table::NotKept;
    std::string why;               // for Failed: "the disk is full", ...
    bool newBest = false;          // first, with a score above 0
    std::vector<RankedGame> rows;  // the best first; this game's row last when it ranks lower
};

// The best `count` games of its level with this one marked (after them, with its rank, when it
// ranks lower); or, written false, that it waits for another game's write or why it could not be
// written; or that no store is kept (store null). game.id is the store's id for it when it was
// written.
GameStanding standingOf(ScoreStore* store, const KeptGame& game, bool written, int count);

// The --scores listing, best first: a header line, then rank, score, date, how the game ended
// and its replay ("-" when none was written), one game a line. The columns line up whatever a
// row holds: a number widens its column, a long date is cut with "…", and control characters
// are escaped.
std::string scoresListing(const std::vector<KeptGame>& games);

// --scores: the listing of the store at path on out, its notes on err; a store that does not
// exist yet is not made. Returns the exit status: 0, or 1 when no store could be opened or read.
// report, when given, gets the first lines of a failed integrity check (for the trace).
int listScores(const std::string& path, std::ostream& out, std::ostream& err,
               std::vector<std::string>* report = nullptr);

// --replay best: the best game's replay file, or an empty path and the line that says why not.
struct BestReplay {
    std::string path;
    std::string problem;
};
BestReplay bestReplay(const std::string& storePath, std::ostream& err, std::vector<std::string>* report = nullptr,
                      const GameOrder& order = {});

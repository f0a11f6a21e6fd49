// The kept games on the game-over screen, in --scores and in --replay best.
#include "files/kept_games.h"

#include "files/user_files.h"

#include <algorithm>
#include <filesystem>

namespace {

// Reads the score store to place a game that just ended, to print the listing and to find the best
// game's replay. The listing and the replay search first look whether anything lies at the path,
// then open the store read-only and print the notes from opening it, even when the opening failed.
// standingOf is handed a store that is already open, or null. After a query the code asks
// readFailed() before it trusts the result, so that a failed read is not taken for an empty store.
void printNotes(const std::vector<std::string>& notes, std::ostream& err) {
    for (const std::string& note : notes) err << note << '\n';
    err << std::flush;
}

// Why the kept games could not be listed: another game's write, or what SQLite says.
std::string cannotRead(const ScoreStore& store) {
    if (store.trouble() == ScoreStore::Trouble::Busy) {
        return "The scores in " + store.path() + " are in use by another game: try again";
    }
    return "The scores in " + store.path() + " cannot be read: " + store.troubleText();
}

}  // namespace

std::string scoreStorePath() {
    return gameDataFolder() + "/scores.sqlite";
}

GameStanding standingOf(ScoreStore* store, const KeptGame& game, bool written, int count) {
    GameStanding standing;
    if (!store) return standing;
    if (!written) {
        // A write that did not happen though the store reports no trouble counts as waiting, like
        // a busy store. Other troubles are failures and carry the store's own text.
        const ScoreStore::Trouble trouble = store->trouble();
        const bool busy = trouble == ScoreStore::Trouble::Busy || trouble == ScoreStore::Trouble::None;
        standing.table = busy ? GameStanding::Table::Waiting : GameStanding::Table::Failed;
        if (!busy) standing.why = store->troubleText();
        return standing;
    }
    // Set before reading back, since the game is already written; a failed read below changes it
    // to Busy and leaves the rows empty.
    standing.table = GameStanding::Table::Kept;
    const GameOrder order{game.level, game.timed};
    const std::vector<KeptGame> best = store->top(count, order);
    // Written, but another game took the store before it could be read back.
    if (store->readFailed()) {
        standing.table = GameStanding::Table::Busy;
        return standing;
    }
    // Rows are matched by id, not by score, so another game with an equal score is not marked as
    // this one.
    bool listed = false;
    for (std::size_t i = 0; i < best.size(); ++i) {
        standing.rows.push_back({static_cast<int>(i) + 1, best[i], best[i].id == game.id});
        listed = listed || best[i].id == game.id;
    }
    const int rank = store->rankOf(game.id, order);
    // A first place at 0 beats nothing worth the words (nor an unfinished timed game).
    standing.newBest = rank == 1 && game.score > 0 && (!game.timed || game.finishSteps > 0);
    // With a count of 5 and a game ranked 8th, the rows are 1 to 5 and then a sixth with rank 8. A
    // rank of 0 or less adds no row.
    if (!listed && rank > 0) standing.rows.push_back({rank, game, true});
    return standing;
}

std::string scoresListing(const std::vector<KeptGame>& games) {
    // A number is never cut: its column takes the widest. The date has its width.
    const std::size_t dateWidth = 19;
    // The starting widths are the lengths of the headings "rank" and "score". All rows are
    // measured before the first is written: a score of 1234567 widens its column to 7 for the
    // heading too.
    std::size_t rankWidth = 4, scoreWidth = 5;
    for (std::size_t i = 0; i < games.size(); ++i) {
        rankWidth = std::max(rankWidth, std::to_string(i + 1).size());
        scoreWidth = std::max(scoreWidth, std::to_string(games[i].score).size());
    }
    // Padding goes by characterCount here, because a shortened date can hold "…", which is one
    // character but several bytes. The min keeps the unsigned subtraction from wrapping when the
    // text is wider than its column.
    const auto left = [](const std::string& text, std::size_t width) {
        return text + std::string(width - std::min(width, characterCount(text)), ' ');
    };
    // Bytes are enough here: it is given digits and plain headings.
    const auto right = [](const std::string& text, std::size_t width) {
        return std::string(width - std::min(width, text.size()), ' ') + text;
    };
    std::string text = right("rank", rankWidth) + "  " + right("score", scoreWidth) + "  " + left("date", dateWidth) +
                       "  ended       replay\n";
    for (std::size_t i = 0; i < games.size(); ++i) {
        const KeptGame& game = games[i];
        const std::string replay = game.replayPath.empty() ? "-" : shownText(game.replayPath, std::string::npos);
        // "left early" fills the 10 columns exactly; with the two spaces after it, the replay
        // starts 12 columns on, as in the heading, where "ended" is followed by 7 spaces.
        text += right(std::to_string(i + 1), rankWidth) + "  " + right(std::to_string(game.score), scoreWidth) + "  " +
                left(shownText(game.endedAt, dateWidth), dateWidth) + "  " +
                left(game.ranOut ? "time up" : "left early", 10) + "  " + replay + "\n";
    }
    return text;
}

int listScores(const std::string& path, std::ostream& out, std::ostream& err, std::vector<std::string>* report) {
    std::error_code error;
    // Anything at the path counts, a loop of symbolic links too: open says what it is.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        out << "No games kept yet in " << path << '\n' << std::flush;
        // Having no store yet is a normal state, so the exit status is that of success.
        return 0;
    }
    std::vector<std::string> notes;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(path, notes, 1500, ScoreStore::Access::ReadOnly, report);
    printNotes(notes, err);
    if (!store) return 1;
    const std::vector<KeptGame> games = store->top(-1);  // SQLite reads a negative limit as none
    if (store->readFailed()) {
        err << cannotRead(*store) << std::endl;
        return 1;
    }
    if (games.empty()) {
        out << "No games kept yet in " << path << '\n' << std::flush;
    } else {
        out << scoresListing(games) << std::flush;
    }
    return 0;
}

// Each return fills one of the two fields: a path with an empty problem, or an empty path with the
// reason.
BestReplay bestReplay(const std::string& storePath, std::ostream& err, std::vector<std::string>* report,
                      const GameOrder& order) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(storePath, error))) {
        return {"", "No games kept yet in " + storePath};
    }
    std::vector<std::string> notes;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(storePath, notes, 1500, ScoreStore::Access::ReadOnly, report);
    printNotes(notes, err);
    if (!store) return {"", "The best game cannot be read: the scores in " + storePath + " cannot be opened"};
    const std::optional<KeptGame> best = store->best(order);
    if (store->readFailed()) return {"", cannotRead(*store)};
    if (!best) return {"", "No games kept yet in " + storePath};
    // The search does not go on to the next best game when this one has no replay; the message
    // names the score and date instead.
    if (best->replayPath.empty()) {
        return {"", "The best game (score " + std::to_string(best->score) + ", " + shownText(best->endedAt, 19) +
                        ") has no replay: it could not be written"};
    }
    return {best->replayPath, ""};
}

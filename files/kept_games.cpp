// The kept games on the game-over screen, in --scores and in --replay best.
#include "files/kept_games.h"

#include "files/user_files.h"

#include <cstdio>
#include <filesystem>

namespace {

void printNotes(const std::vector<std::string>& notes, std::ostream& err) {
    for (const std::string& note : notes) err << note << '\n';
    err << std::flush;
}

}  // namespace

std::string scoreStorePath() {
    return dataHome() + "/vortball/scores.sqlite";
}

GameStanding standingOf(ScoreStore* store, const KeptGame& game, bool written, int count) {
    GameStanding standing;
    if (!store) return standing;
    if (!written) {
        standing.table = GameStanding::Table::Waiting;
        return standing;
    }
    standing.table = GameStanding::Table::Kept;
    const std::vector<KeptGame> best = store->top(count);
    // Written, but another game took the store before it could be read back.
    if (store->readFailed()) {
        standing.table = GameStanding::Table::Busy;
        return standing;
    }
    bool listed = false;
    for (std::size_t i = 0; i < best.size(); ++i) {
        standing.rows.push_back({static_cast<int>(i) + 1, best[i], best[i].id == game.id});
        listed = listed || best[i].id == game.id;
    }
    const int rank = store->rankOf(game.id);
    // A first place at 0 beats nothing worth the words.
    standing.newBest = rank == 1 && game.score > 0;
    if (!listed && rank > 0) standing.rows.push_back({rank, game, true});
    return standing;
}

std::string scoresListing(const std::vector<KeptGame>& games) {
    std::string text = "rank  score  date                 ended       replay\n";
    int rank = 0;
    for (const KeptGame& game : games) {
        char line[96];
        std::snprintf(line, sizeof line, "%4d  %5d  %-19s  %-10s  ", ++rank, game.score, game.endedAt.c_str(),
                      game.ranOut ? "time up" : "left early");
        text += line + (game.replayPath.empty() ? std::string("-") : game.replayPath) + "\n";
    }
    return text;
}

int listScores(const std::string& path, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        out << "No games kept yet in " << path << '\n' << std::flush;
        return 0;
    }
    std::vector<std::string> notes;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(path, notes, 1500, ScoreStore::Access::ReadOnly);
    printNotes(notes, err);
    if (!store) return 1;
    const std::vector<KeptGame> games = store->top(-1);  // SQLite reads a negative limit as none
    if (store->readFailed()) {
        err << "The scores in " << path << " are in use by another game: try again" << std::endl;
        return 1;
    }
    if (games.empty()) {
        out << "No games kept yet in " << path << '\n' << std::flush;
    } else {
        out << scoresListing(games) << std::flush;
    }
    return 0;
}

BestReplay bestReplay(const std::string& storePath, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::exists(storePath, error)) return {"", "No games kept yet in " + storePath};
    std::vector<std::string> notes;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(storePath, notes, 1500, ScoreStore::Access::ReadOnly);
    printNotes(notes, err);
    if (!store) return {"", "The best game cannot be read: the scores in " + storePath + " cannot be opened"};
    const std::optional<KeptGame> best = store->best();
    if (store->readFailed()) return {"", "The scores in " + storePath + " are in use by another game: try again"};
    if (!best) return {"", "No games kept yet in " + storePath};
    if (best->replayPath.empty()) {
        return {"", "The best game (score " + std::to_string(best->score) + ", " + best->endedAt +
                        ") has no replay: it could not be written"};
    }
    return {best->replayPath, ""};
}

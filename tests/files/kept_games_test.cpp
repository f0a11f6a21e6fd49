// The kept games as the player meets them, on a real store in a temporary folder: the game-over
// table, the --scores listing and the best game's replay.
#include "files/kept_games.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty place for a store and the means to fill it. The store is not made in
// advance, so a test can also look at a path where nothing exists yet.
class KeptGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vortball-kept-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left. Neither dir nor the
        // folder below it is created here; opening the store does that.
        fs::remove_all(dir);
        path = (dir / "vortball" / "scores.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Drops the notes, which these tests do not look at. The result can be null, so callers assert
    // on it before use.
    std::unique_ptr<ScoreStore> open() {
        std::vector<std::string> notes;
        return ScoreStore::open(path, notes);
    }
    // Adds the game as the game loop does; returns it with its id.
    static KeptGame keep(ScoreStore& store, int score, const std::string& endedAt, bool ranOut = true,
                         const std::string& replay = "") {
        KeptGame game;
        game.score = score;
        game.endedAt = endedAt;
        game.ranOut = ranOut;
        game.secondsPlayed = ranOut ? 40.0 : 7.0;
        // An empty replay stands for a path made from the score, such as /r/7.vbreplay, and "-"
        // for a game without a replay, whose path the next line clears again.
        game.replayPath = replay.empty() ? "/r/" + std::to_string(score) + ".vbreplay" : replay;
        if (replay == "-") game.replayPath.clear();
        EXPECT_TRUE(store.add(game));
        // Read right after the add, while the last id is still this game's.
        game.id = store.lastId();
        return game;
    }

    fs::path dir;
    std::string path;
};

// Turns each row into one string of rank, score and end time, with " <" after the game just
// played, so a whole table can be compared at once.
std::vector<std::string> rowTexts(const GameStanding& standing) {
    std::vector<std::string> texts;
    for (const RankedGame& r : standing.rows) {
        texts.push_back(std::to_string(r.rank) + " " + std::to_string(r.game.score) + " " + r.game.endedAt +
                        (r.thisGame ? " <" : ""));
    }
    return texts;
}

GameStanding standing(ScoreStore* store, const KeptGame& game, bool written) {
    return standingOf(store, game, written, 5);
}

TEST_F(KeptGames, AGameStandsAmongTheBestFiveMarkedOrWithItsRankBelowThem) {
    auto store = open();
    ASSERT_TRUE(store);
    // The only game in the store takes rank 1, yet a score of 0 does not count as a new best.
    const GameStanding first = standing(store.get(), keep(*store, 0, "2026-12-16 09:00:00"), true);
    EXPECT_FALSE(first.newBest) << "a first place at 0";
    EXPECT_EQ(rowTexts(first), std::vector<std::string>{"1 0 2026-12-16 09:00:00 <"});
    // Added out of order, so the table's order must come from the scores. The minute repeats the
    // score, as in 10:09:30 for 9, which shows that each row keeps its own date.
    for (int score : {4, 7, 2, 9, 5, 3}) keep(*store, score, "2026-12-16 10:0" + std::to_string(score) + ":30");

    const KeptGame best = keep(*store, 11, "2026-12-16 11:00:00");
    // Eight games are kept now, and the five best are 11, 9, 7, 5 and 4; the scores 3, 2, 0 are
    // left out.
    GameStanding scores = standing(store.get(), best, true);
    EXPECT_EQ(scores.table, GameStanding::Table::Kept);
    EXPECT_TRUE(scores.newBest);
    EXPECT_EQ(rowTexts(scores), (std::vector<std::string>{"1 11 2026-12-16 11:00:00 <", "2 9 2026-12-16 10:09:30",
                                                          "3 7 2026-12-16 10:07:30", "4 5 2026-12-16 10:05:30",
                                                          "5 4 2026-12-16 10:04:30"}));

    // A tie ranks after the earlier game: no new best. Below the five: its own row with its rank.
    scores = standing(store.get(), keep(*store, 11, "2026-12-16 11:01:00"), true);
    EXPECT_FALSE(scores.newBest);
    EXPECT_EQ(rowTexts(scores)[1], "2 11 2026-12-16 11:01:00 <");
    scores = standing(store.get(), keep(*store, 0, "2026-12-16 11:02:00"), true);
    // Ten games are kept: 11, 11, 9, 7, 5, 4, 3, 2, 0, 0. The new 0 comes after the earlier one,
    // so it is tenth and follows the five best as a sixth row.
    EXPECT_EQ(scores.rows.size(), 6u);
    EXPECT_EQ(rowTexts(scores)[5], "10 0 2026-12-16 11:02:00 <");

    // A game not yet written gives Waiting while there is a store, and NotKept when there is none.
    EXPECT_EQ(standing(store.get(), best, false).table, GameStanding::Table::Waiting);
    EXPECT_EQ(standing(nullptr, best, false).table, GameStanding::Table::NotKept);
}

TEST_F(KeptGames, ScoresListsEveryGameBestFirstWithItsReplay) {
    std::ostringstream out, err;
    // A store that does not exist is no error: the status is 0, and the check on dir shows that
    // listing does not create one.
    EXPECT_EQ(listScores(path, out, err), 0);
    EXPECT_EQ(out.str(), "No games kept yet in " + path + "\n");
    EXPECT_FALSE(fs::exists(dir)) << "looking made the store";

    {
        // The inner block closes the store before listScores opens the same path.
        auto store = open();
        ASSERT_TRUE(store);
        keep(*store, 3, "2026-12-16 10:00:00", false, "-");
        keep(*store, 12, "2026-12-16 10:01:00", true, "/home/p/.local/share/vortball/replays/a b.vbreplay");
    }
    out.str("");
    EXPECT_EQ(listScores(path, out, err), 0);
    EXPECT_EQ(out.str(),
              "rank  score  date                 ended       replay\n"
              "   1     12  2026-12-16 10:01:00  time up     /home/p/.local/share/vortball/replays/a b.vbreplay\n"
              "   2      3  2026-12-16 10:00:00  left early  -\n");
    EXPECT_EQ(err.str(), "");

    // A damaged store is set aside, said so, and the new one is empty.
    std::ofstream(path, std::ios::trunc) << "not a store";
    out.str("");
    EXPECT_EQ(listScores(path, out, err), 0);
    EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "No games kept yet in " + path + "\n");
}

// Whatever a row holds, the columns of --scores line up: a score of 19 digits widens its
// column, a date of 100 kB is cut with an ellipsis, control characters are escaped.
TEST_F(KeptGames, TheListingsColumnsLineUpWhateverARowHolds) {
    KeptGame huge, long_, odd, plain;
    huge.score = std::numeric_limits<std::int64_t>::max();
    huge.endedAt = "2026-12-16 10:00:00";
    huge.replayPath = "/r/huge";
    long_.score = 3;
    // The date column is 19 characters wide, so 18 nines remain and the ellipsis takes the last
    // place.
    long_.endedAt = std::string(100000, '9');
    long_.replayPath = "/r/long";
    odd.score = -2;
    // Each escaped control character takes four columns, and é takes one though it is two bytes.
    // "2026\x0A12\x0916 é" fills 18 columns, so the cut falls before the escape character.
    odd.endedAt = "2026\n12\t16 é\x1b[2J";
    odd.ranOut = false;
    odd.replayPath = "/r/odd\nline";
    plain.score = 1;
    plain.endedAt = "2026-12-16 10:03:00";
    // The listing numbers the games in the order given and does not sort them: -2 stands third,
    // above 1. The empty replay path of plain is shown as "-".
    const std::string listing = scoresListing({huge, long_, odd, plain});
    EXPECT_EQ(listing,
              "rank                score  date                 ended       replay\n"
              "   1  9223372036854775807  2026-12-16 10:00:00  time up     /r/huge\n"
              "   2                    3  999999999999999999\u2026  time up     /r/long\n"
              "   3                   -2  2026\\x0A12\\x0916 \u00e9\u2026  left early  /r/odd\\x0Aline\n"
              "   4                    1  2026-12-16 10:03:00  time up     -\n");
}

TEST_F(KeptGames, TheBestReplayIsTheBestGamesFileOrWhyThereIsNone) {
    std::ostringstream err;
    EXPECT_EQ(bestReplay(path, err).problem, "No games kept yet in " + path);
    auto store = open();
    ASSERT_TRUE(store);
    // An open store without games gives the same answer as no store at all.
    EXPECT_EQ(bestReplay(path, err).problem, "No games kept yet in " + path);
    keep(*store, 4, "2026-12-16 10:00:00", true, "/r/four.vbreplay");
    EXPECT_EQ(bestReplay(path, err).path, "/r/four.vbreplay");
    // The best game now lacks a replay. The answer names that game and does not fall back on the
    // replay of the game with score 4.
    keep(*store, 6, "2026-12-16 10:01:00", true, "-");
    const BestReplay none = bestReplay(path, err);
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.problem, "The best game (score 6, 2026-12-16 10:01:00) has no replay: it could not be written");
}

}  // namespace

// The board's store, one set of tests run against SQLite and PostgreSQL alike: players unique
// regardless of case, one replay a run, the same bytes the same submission, the queue's leases
// (a job is taken once, taken again when its lease ran out, and kept to one verdict), each
// player's best, the ranks with their ties (counted, and checked against a count of the games
// above on a board of a few thousand, written while ranks are read), and the board's pages.
#include "server/board_store.h"
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

class BoardStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        SKIP_WITHOUT_STORE(*store_);
        db_ = openDatabase(store_->url());
        createBoardSchema(*db_);
        createBoardSchema(*db_);  // a second time changes nothing
    }

    Player player(const std::string& name) { return *addPlayer(*db_, name, name + "-key", "hash-of-" + name, 1000); }
    // A run of the player with a submission of a score, verified at the time.
    std::int64_t verifiedGame(const Player& p, int score, std::int64_t at) {
        const ::Run run = addRun(*db_, p.id, 5, at);
        const Intake intake =
            addSubmission(*db_, run, "sha-" + std::to_string(run.id), "bytes", Claim{score, "0123456789abcdef"}, at);
        const std::optional<Job> job = takeJob(*db_, "w", at, 60000);
        EXPECT_TRUE(job);
        EXPECT_EQ(job->id, intake.submission);
        EXPECT_TRUE(finishJob(*db_, *job, "w", Verdict{true, score, ""}, at));
        return intake.submission;
    }

    std::unique_ptr<TestStore> store_;
    std::unique_ptr<Database> db_;
};

TEST_P(BoardStore, NamesAreUniqueByTheirKeyAndTokensFindTheirPlayer) {
    const std::optional<Player> ann = addPlayer(*db_, "Ann", "ann", "h1", 1);
    ASSERT_TRUE(ann);
    EXPECT_FALSE(addPlayer(*db_, "ANN", "ann", "h2", 1)) << "the same name in other letters' case";
    EXPECT_FALSE(addPlayer(*db_, "Bob", "bob", "h1", 1)) << "a token's hash is one player's";
    EXPECT_EQ(playerByTokenHash(*db_, "h1")->name, "Ann");
    EXPECT_FALSE(playerByTokenHash(*db_, "h9"));
    // Text that looks like SQL is a name like any other: it is bound, never written into a statement.
    EXPECT_TRUE(addPlayer(*db_, "x'); DROP TABLE players;--", "x", "h3", 1));
    EXPECT_EQ(playerByTokenHash(*db_, "h1")->name, "Ann");
}

TEST_P(BoardStore, ARunTakesOneReplayAndTheSameBytesAnswerTheSameSubmission) {
    const Player ann = player("ann"), bob = player("bob");
    const ::Run first = addRun(*db_, ann.id, 0x7fffffffffffffffull, 1);
    EXPECT_EQ(runById(*db_, first.id)->seed, 0x7fffffffffffffffull) << "seeds keep all their bits";
    const std::string bytes("VBRP\0\x01\xff", 7);
    const Intake queued = addSubmission(*db_, first, "s1", bytes, Claim{3, "00000000000000aa"}, 2);
    EXPECT_EQ(queued.outcome, Intake::Outcome::Queued);
    const Intake again = addSubmission(*db_, first, "s1", bytes, Claim{3, "00000000000000aa"}, 3);
    EXPECT_EQ(again.outcome, Intake::Outcome::SameAsBefore);
    EXPECT_EQ(again.submission, queued.submission);
    EXPECT_EQ(addSubmission(*db_, first, "s2", "other", Claim{3, "00000000000000aa"}, 3).outcome,
              Intake::Outcome::RunTaken);
    const ::Run bobs = addRun(*db_, bob.id, 9, 4);
    EXPECT_EQ(addSubmission(*db_, bobs, "s1", bytes, Claim{3, "00000000000000aa"}, 5).outcome,
              Intake::Outcome::SentUnderAnotherRun);
    // The bytes come back whole from the queue (binary, with a zero byte).
    const std::optional<Job> job = takeJob(*db_, "w", 10, 1000);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->replay, bytes);
    EXPECT_EQ(job->seed, 0x7fffffffffffffffull);
    EXPECT_EQ(job->claim.score, 3);
}

TEST_P(BoardStore, AJobIsTakenOnceUntilItsLeaseRunsOutAndKeepsOneVerdict) {
    const Player ann = player("ann");
    const ::Run run = addRun(*db_, ann.id, 1, 1);
    const std::int64_t id = addSubmission(*db_, run, "s", "b", Claim{2, "00000000000000aa"}, 1).submission;
    const std::optional<Job> first = takeJob(*db_, "one", 100, 1000);
    ASSERT_TRUE(first);
    EXPECT_FALSE(takeJob(*db_, "two", 500, 1000)) << "leased";
    const std::optional<Job> second = takeJob(*db_, "two", 1200, 1000);  // the first worker died
    ASSERT_TRUE(second);
    EXPECT_EQ(second->attempts, 2);
    EXPECT_FALSE(finishJob(*db_, *first, "one", Verdict{false, 0, "late"}, 1300)) << "no longer the first's";
    EXPECT_TRUE(finishJob(*db_, *second, "two", Verdict{true, 2, ""}, 1300));
    EXPECT_FALSE(finishJob(*db_, *second, "two", Verdict{false, 0, "again"}, 1400)) << "one verdict";
    EXPECT_FALSE(takeJob(*db_, "three", 99999, 1000)) << "a decided job is never taken";
    const std::optional<SubmissionState> state = submissionById(*db_, id);
    EXPECT_EQ(state->state, "verified");
    EXPECT_EQ(state->score, 2);
    EXPECT_EQ(state->rank, 1);
    EXPECT_EQ(state->ranked, 1);
    EXPECT_TRUE(state->best);
    // A job whose check was cut short goes back at once, and is refused after its tries.
    const ::Run other = addRun(*db_, ann.id, 1, 1);
    addSubmission(*db_, other, "t", "b", Claim{1, "00000000000000aa"}, 1);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::optional<Job> job = takeJob(*db_, "w", 2000 + attempt, 60000);
        ASSERT_TRUE(job) << attempt;
        releaseJob(*db_, *job, "w", 3, 2000 + attempt);
    }
    EXPECT_FALSE(takeJob(*db_, "w", 3000, 60000));
    const std::optional<SubmissionState> refused = submissionById(*db_, id + 1);
    EXPECT_EQ(refused->state, "refused");
    EXPECT_EQ(refused->reason, "the check failed 3 times; send it again");
}

TEST_P(BoardStore, TheBoardRanksEachPlayersBestWithEarlierFirstOnATie) {
    const Player ann = player("ann"), bob = player("bob"), cid = player("cid"), dee = player("dee");
    verifiedGame(ann, 5, 100);
    const std::int64_t bobFirst = verifiedGame(bob, 7, 200);
    verifiedGame(cid, 7, 150);                                // the same score earlier: above bob
    const std::int64_t bobWorse = verifiedGame(bob, 4, 300);  // not his best
    verifiedGame(ann, 9, 400);                                // her new best
    const std::vector<BoardRow> board = boardPage(*db_, 10, 0);
    ASSERT_EQ(board.size(), 3u) << "dee has no verified game";
    EXPECT_EQ(board[0].name, "ann");
    EXPECT_EQ(board[0].score, 9);
    EXPECT_EQ(board[1].name, "cid");
    EXPECT_EQ(board[2].name, "bob");
    EXPECT_EQ(board[2].rank, 3);
    const std::vector<BoardRow> page = boardPage(*db_, 1, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].name, "cid");
    EXPECT_EQ(page[0].rank, 2);

    EXPECT_EQ(submissionById(*db_, bobFirst)->rank, 3);
    const std::optional<SubmissionState> worse = submissionById(*db_, bobWorse);
    EXPECT_FALSE(worse->best);
    EXPECT_EQ(worse->rank, 3) << "a 4 stands below ann's 9 and cid's 7";
    EXPECT_EQ(playerStanding(*db_, "bob-key")->best->rank, 3);
    EXPECT_EQ(playerStanding(*db_, "ann-key")->best->rank, 1);
    EXPECT_FALSE(playerStanding(*db_, "dee-key")->best);
    EXPECT_EQ(playerStanding(*db_, "dee-key")->ranked, 3);
    EXPECT_FALSE(playerStanding(*db_, "nobody"));
    EXPECT_EQ(rankedReplay(*db_, board[0].sha256), "bytes");
    (void)dee;
}

TEST_P(BoardStore, OnlyVerifiedGamesGiveTheirReplaysAndRefusedOnesKeepTheirReason) {
    const Player ann = player("ann");
    const ::Run run = addRun(*db_, ann.id, 1, 1);
    const std::int64_t id = addSubmission(*db_, run, "sha-r", "b", Claim{9, "00000000000000aa"}, 1).submission;
    EXPECT_FALSE(rankedReplay(*db_, "sha-r")) << "queued";
    EXPECT_EQ(queuedCount(*db_), 1);
    const std::optional<Job> job = takeJob(*db_, "w", 2, 1000);
    ASSERT_TRUE(finishJob(*db_, *job, "w", Verdict{false, 0, "the game ended with score 0"}, 3));
    EXPECT_FALSE(rankedReplay(*db_, "sha-r"));
    EXPECT_EQ(submissionById(*db_, id)->reason, "the game ended with score 0");
    EXPECT_TRUE(boardPage(*db_, 10, 0).empty()) << "a refused game is never ranked";
    EXPECT_EQ(queuedCount(*db_), 0);
}

// A verified game of the player with this score, decided at the time, by a worker of its own
// connection; the job it took may be another writer's (the queue is one), and is finished as
// that job claims.
void finishAGame(Database& db, std::int64_t player, int score, std::int64_t at, const std::string& worker) {
    const ::Run run = addRun(db, player, 1, at);
    addSubmission(db, run, worker + "-" + std::to_string(run.id), "b", Claim{score, "0123456789abcdef"}, at);
    // The writers' clocks are the test's: a lease longer than any of them is never taken over. A
    // game another writer queued a moment ago may not be in sight yet, its own taken meanwhile.
    std::optional<Job> job;
    for (int tries = 0; tries < 100 && !job; ++tries) job = takeJob(db, worker, at, std::int64_t{1} << 50);
    ASSERT_TRUE(job);
    ASSERT_TRUE(finishJob(db, *job, worker, Verdict{true, job->claim.score, ""}, at));
}

// The rows of best above a game, counted one by one: what a rank must equal.
std::int64_t countedAbove(Database& db, std::int64_t score, std::int64_t at, std::int64_t player) {
    return std::stoll(
        *db.query("SELECT count(*) FROM best WHERE player_id <> $3 AND (score > $1 OR (score = $1 AND "
                  "(achieved_ms < $2 OR (achieved_ms = $2 AND player_id < $3))))",
                  {DbValue::of(score), DbValue::of(at), DbValue::of(player)})[0][0]);
}

std::vector<DbRow> rankCounts(Database& db) {
    return db.query("SELECT span, score, slot, players FROM rank_counts WHERE players <> 0 ORDER BY span, score, slot");
}

TEST_P(BoardStore, ARankIsTheCountOfTheGamesAboveItOnABoardOfThousandsWithTies) {
    // Few scores and times on and beside the edges of the counts' slots (a second, 16 s, 4 min,
    // 70 min, ...), many at the same millisecond: every kind of tie.
    constexpr int players = 300;
    const std::int64_t base = 1'766'000'000'000;  // December 2025, in ms
    std::mt19937_64 random(44);
    const auto someTime = [&] {
        const int span = 10 + 4 * static_cast<int>(random() % 6);
        const std::int64_t edge = static_cast<std::int64_t>(random() % 24) << span;
        return base + edge + static_cast<std::int64_t>(random() % 3) - 1;
    };
    std::vector<std::int64_t> ids;
    ids.reserve(players);
    for (int i = 0; i < players; ++i) ids.push_back(player("p" + std::to_string(i)).id);
    for (int game = 0; game < 1500; ++game) {
        ASSERT_NO_FATAL_FAILURE(
            finishAGame(*db_, ids[random() % players], static_cast<int>(random() % 6), someTime(), "w"));
    }
    // Two writers at once (on PostgreSQL truly at once, on SQLite in turns) while ranks are read:
    // no writer waits for the other for ever, and no rank read meanwhile is out of the board.
    std::vector<std::thread> writers;
    writers.reserve(2);
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            std::unique_ptr<Database> db = openDatabase(store_->url());
            std::mt19937_64 own(static_cast<std::uint64_t>(w));
            for (int game = 0; game < 250; ++game) {
                finishAGame(*db, ids[own() % players], static_cast<int>(own() % 6),
                            base + static_cast<std::int64_t>(own() % (1u << 26)), "writer" + std::to_string(w));
            }
        });
    }
    for (int read = 0; read < 100; ++read) {
        const std::optional<PlayerStanding> standing =
            playerStanding(*db_, "p" + std::to_string(read % players) + "-key");
        ASSERT_TRUE(standing);
        if (standing->best) {
            EXPECT_LE(standing->best->rank, standing->ranked);
        }
    }
    for (std::thread& w : writers) w.join();

    // Every player's rank is the count of the best games above theirs, and every verified game's
    // the count of the others' best above it.
    for (int i = 0; i < players; ++i) {
        const std::optional<PlayerStanding> standing = playerStanding(*db_, "p" + std::to_string(i) + "-key");
        ASSERT_TRUE(standing && standing->best) << i;
        EXPECT_EQ(standing->best->rank,
                  countedAbove(*db_, standing->best->score, standing->best->achievedMs, ids[i]) + 1)
            << "p" << i;
        EXPECT_EQ(standing->ranked, players);
    }
    const std::vector<DbRow> games =
        db_->query("SELECT id, score, decided_ms, player_id FROM submissions WHERE state = 'verified' AND id % 7 = 0");
    ASSERT_GT(games.size(), 200u);
    for (const DbRow& g : games) {
        const std::optional<SubmissionState> state = submissionById(*db_, std::stoll(*g[0]));
        EXPECT_EQ(state->rank, countedAbove(*db_, std::stoll(*g[1]), std::stoll(*g[2]), std::stoll(*g[3])) + 1)
            << "submission " << *g[0];
    }
    // A player's best is their highest score, and the board's pages go in the ranks' order.
    EXPECT_EQ(db_->query("SELECT count(*) FROM best b WHERE b.score < (SELECT max(s.score) FROM submissions s WHERE "
                         "s.player_id = b.player_id AND s.state = 'verified')")[0][0],
              std::string("0"));
    const std::vector<BoardRow> page = boardPage(*db_, 100, 150);
    ASSERT_EQ(page.size(), 100u);
    for (const BoardRow& row : page) {
        EXPECT_EQ(playerStanding(*db_, row.name + "-key")->best->rank, row.rank) << row.name;
    }
    // The counts kept game by game are the counts made again from the board.
    const std::vector<DbRow> kept = rankCounts(*db_);
    recountRanks(*db_);
    EXPECT_EQ(rankCounts(*db_), kept);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStore, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return std::string(storeName(info.param)); });

}  // namespace

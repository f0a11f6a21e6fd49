// The board's store, one set of tests run against SQLite and PostgreSQL alike: players unique
// regardless of case, one replay a run, the same bytes the same submission, the queue's leases
// (a job is taken once, taken again when its lease ran out, and kept to one verdict), each
// player's best, the ranks with their ties, and the board's pages.
#include "server/board_store.h"
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Stores, BoardStore, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return std::string(storeName(info.param)); });

}  // namespace

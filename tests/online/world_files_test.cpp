// The game's side of the board without a board: the lines each trouble gives, the queue folder
// two games share, the kept tokens, and the page the World tab opens at.
#include "online/world_board.h"
#include "online/world_link.h"
#include "online/world_queue.h"
#include "online/world_words.h"
#include "tests/online/player_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using F = BoardAnswer::Failure;

// Stands for a call that brought no usable answer: status and body keep their defaults, so
// problemOf has only the failure and its text to judge by.
BoardAnswer failed(F failure, const std::string& problem = "") {
    BoardAnswer answer;
    answer.failure = failure;
    answer.problem = problem;
    return answer;
}

// The counterpart of failed(): failure keeps its default, so the trouble must be read from the
// status and the body alone.
BoardAnswer answered(int status, const std::string& body) {
    BoardAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

TEST(WorldWords, EachTroubleIsOneLineNamedForWhatItIs) {
    // passing marks a trouble that may clear if the same request is made again later. It does not
    // follow from the status class: 502 and 503 pass, but 507, a full board, does not, and neither
    // do the refusals 401, 403 and 409.
    struct Case {
        const char* what = nullptr;
        BoardAnswer answer;
        WorldTrouble trouble = WorldTrouble::None;
        const char* line = nullptr;
        bool passing = false;
    };
    // The last case has JSON escapes that decode to real control bytes. The line must show them as
    // the visible characters \x1B and \x07, so that a board's reason cannot drive the terminal it
    // is printed on; the harmless "[31m" after the first stays as it is.
    const Case cases[] = {
        {"no network", failed(F::NoNetwork, "Could not resolve host: board.example.org"), WorldTrouble::NoNetwork,
         "World: no network: Could not resolve host: board.example.org", true},
        {"nothing listening", failed(F::NotAnswering), WorldTrouble::ServerDown,
         "World: the board is not answering (down?)", true},
        {"too slow", failed(F::TimedOut), WorldTrouble::Slow, "World: the board did not answer in time", true},
        {"too large", failed(F::TooLarge, "the board's answer was larger than 65536 bytes"), WorldTrouble::BadAnswer,
         "World: the board's answer was larger than 65536 bytes", true},
        {"the store away", answered(503, R"({"reason":"the board's store is not answering; try again later"})"),
         WorldTrouble::ServerDown, "World: the board is down: the board's store is not answering; try again later",
         true},
        {"a proxy's page", answered(502, "<html>Bad Gateway</html>"), WorldTrouble::ServerDown,
         "World: the board is down", true},
        {"garbage where JSON belongs", answered(201, "\x01\x02garbage"), WorldTrouble::BadAnswer,
         "World: the board's answer made no sense", true},
        {"a forgotten token", answered(401, R"({"reason":"unknown token"})"), WorldTrouble::TokenUnknown,
         "World: the board no longer knows this player; turn Online off and on to join again", false},
        {"too many requests", answered(429, R"({"reason":"too many requests"})"), WorldTrouble::Busy,
         "World: the board is busy; trying again later", true},
        {"a full board", answered(507, R"({"reason":"it takes no new players"})"), WorldTrouble::BoardFull,
         "World: the board is full: it takes no new players", false},
        {"a refusal", answered(409, R"({"reason":"the run has its replay already"})"), WorldTrouble::Refused,
         "World: refused: the run has its replay already", false},
        {"a reason with control bytes", answered(403, "{\"reason\":\"the run is \\u001b[31manother\\u0007 player's\"}"),
         WorldTrouble::Refused, "World: refused: the run is \\x1B[31manother\\x07 player's", false},
    };
    for (const Case& c : cases) {
        // 201 is the status the caller hoped for. It does not suffice by itself: the garbage case
        // comes with 201 too and is still a BadAnswer, because its body is not JSON.
        const WorldProblem problem = problemOf(c.answer, 201);
        EXPECT_EQ(problem.trouble, c.trouble) << c.what;
        EXPECT_EQ(problem.line, c.line) << c.what;
        EXPECT_EQ(problem.passing, c.passing) << c.what;
    }
    EXPECT_EQ(problemOf(answered(201, R"({"run":1})"), 201).trouble, WorldTrouble::None);
}

TEST(WorldWords, ANameTakenOrRefusedAndAnotherVersionSayWhich) {
    // joinProblemOf reads a 409 as a taken name, where problemOf above reads the same status as a
    // plain refusal. Statuses with no meaning special to joining, such as the 507 below, come out
    // as they do there.
    EXPECT_EQ(joinProblemOf(answered(409, R"({"reason":"the name is taken"})"), "Ann").line,
              "World: the name \"Ann\" is taken; choose another in Settings");
    const WorldProblem refused =
        joinProblemOf(answered(400, R"({"reason":"a name is 1 to 24 letters"})"), "Ann; DROP TABLE players");
    EXPECT_EQ(refused.trouble, WorldTrouble::NameRefused);
    EXPECT_EQ(refused.line, "World: the board refused the name \"Ann; DROP TABLE players\": a name is 1 to 24 letters");
    EXPECT_EQ(joinProblemOf(answered(507, "{}"), "Ann").trouble, WorldTrouble::BoardFull);

    // Version and rules must both match. The same version with other rules is still OtherVersion,
    // since a game played under other rules could not be compared with the board's.
    const std::string rules = "00112233aabbccdd";
    EXPECT_EQ(
        versionProblemOf(answered(200, R"({"version":"2.1.0","rules":"00112233aabbccdd"})"), "2.1.0", rules).trouble,
        WorldTrouble::None);
    EXPECT_EQ(versionProblemOf(answered(200, R"({"version":"2.0.0","rules":"00112233aabbccdd"})"), "2.1.0", rules).line,
              "World: the board plays version 2.0.0; this game is 2.1.0");
    EXPECT_EQ(
        versionProblemOf(answered(200, R"({"version":"2.1.0","rules":"ffffffffffffffff"})"), "2.1.0", rules).trouble,
        WorldTrouble::OtherVersion);
    EXPECT_EQ(versionProblemOf(answered(200, "not json"), "2.1.0", rules).trouble, WorldTrouble::BadAnswer);
}

TEST(WorldWords, AVerdictSaysWhatBecameOfTheGame) {
    WorldVerdict verdict;
    EXPECT_EQ(worldVerdictLine(verdict), "");
    verdict.state = WorldVerdict::State::Checking;
    EXPECT_EQ(worldVerdictLine(verdict), "World: checking\u2026");
    verdict.state = WorldVerdict::State::Waiting;
    EXPECT_EQ(worldVerdictLine(verdict), "World: not sent yet (no connection); it will be");
    verdict = {WorldVerdict::State::Ranked, 12, 340, false, ""};
    EXPECT_EQ(worldVerdictLine(verdict), "World rank 12 of 340");
}

TEST(WorldBoardPage, APlayersRowIsInTheMiddleOfItsPage) {
    // after is how many rows of the board come before the page. From rank 11 on it is the rank
    // less 11, so rank 12 skips one row and 5000 skips 4989, which leaves ten rows above the
    // player's own; lower ranks stop at 0 instead of going negative.
    struct Case {
        std::int64_t rank;
        std::int64_t after;
    };
    for (const Case& c : {Case{1, 0}, Case{10, 0}, Case{11, 0}, Case{12, 1}, Case{5000, 4989}}) {
        EXPECT_EQ(pageAround(c.rank), c.after) << "rank " << c.rank;
        // A page holds ranks after + 1 to after + worldPageRows, hence strictly greater here and
        // less or equal below. For rank 12 the page starts at rank 2.
        EXPECT_GT(c.rank, pageAround(c.rank)) << "on its page";
        EXPECT_LE(c.rank, pageAround(c.rank) + worldPageRows) << "on its page";
    }
}

class WorldFiles : public PlayerFolderTest {
protected:
    // SetUp makes only folder_, not this folder inside it, so the first queueGame of a test also
    // has to succeed where no queue exists yet.
    std::string queue() const { return (folder_ / "queue").string(); }
    // Games made here differ only in their run, which is how a test tells them apart. The replay
    // is just a word: the queue carries its bytes and does not play them.
    static QueuedGame game(std::int64_t run) { return {"http://127.0.0.1:7780", run, 3, "0123456789abcdef", "replay"}; }
};

TEST_F(WorldFiles, QueuedGamesComeBackWholeOldestFirstAndOneSenderAtATime) {
    // Written out of order of their runs, two within the same millisecond: played order wins.
    ASSERT_EQ(queueGame(queue(), game(9), 1000).failure, "");
    ASSERT_EQ(queueGame(queue(), game(4), 2000).failure, "");
    ASSERT_EQ(queueGame(queue(), game(4), 2000).failure, "") << "the same name twice gets a name of its own";
    const std::vector<std::string> paths = queuedGames(queue());
    ASSERT_EQ(paths.size(), 3u);

    std::string problem;
    // Run 9 comes first because its time, 1000, is the earliest, though its run is the highest.
    // The claim lasts as long as this object, so a second take of the same path fails until it is
    // reset.
    std::unique_ptr<QueueClaim> first = QueueClaim::take(paths[0], problem);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->game().run, 9);
    EXPECT_EQ(first->game().replay, "replay");
    EXPECT_EQ(first->game().state, "0123456789abcdef");
    // A second game (another open file, as another process has) finds it taken.
    EXPECT_FALSE(QueueClaim::take(paths[0], problem));
    // Saying the game was sent and letting go of the claim are two steps; the file is looked for
    // only after both.
    first->sent();
    first.reset();
    EXPECT_FALSE(QueueClaim::take(paths[0], problem)) << "sent: gone";

    std::unique_ptr<QueueClaim> refused = QueueClaim::take(paths[1], problem);
    ASSERT_TRUE(refused);
    refused->keepAside("World: refused: the run is another player's");
    refused.reset();
    // Three games were queued, one was sent and one was set aside, which leaves one. The .refused
    // name takes a game out of queuedGames while its bytes stay on disk.
    EXPECT_EQ(queuedGames(queue()).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(paths[1] + ".refused")) << "never lost";
}

TEST_F(WorldFiles, ADamagedQueuedGameIsKeptAsideAndTheRestStillGo) {
    ASSERT_EQ(queueGame(queue(), game(1), 1000).failure, "");
    ASSERT_EQ(queueGame(queue(), game(2), 2000).failure, "");
    std::vector<std::string> paths = queuedGames(queue());
    const std::string whole = encodeQueuedGame(game(1));
    // Three ways to be unreadable: the last two bytes missing, no known format at all, and a file
    // cut off after 30 bytes.
    for (const std::string& bytes :
         {whole.substr(0, whole.size() - 2), std::string("not a queued game"), whole.substr(0, 30)}) {
        EXPECT_FALSE(decodeQueuedGame(bytes));
    }
    // The stream is a temporary, closed at the end of this statement, so the shortened bytes are
    // in the file before take() reads it.
    std::ofstream(paths[0], std::ios::trunc) << whole.substr(0, whole.size() - 2);
    std::string problem;
    // A damaged file gives no claim, and the same call renames it. Left under its old name it
    // would stay first in the queue and be met again before the sound game at each pass.
    EXPECT_FALSE(QueueClaim::take(paths[0], problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::exists(paths[0] + ".damaged"));
    paths = queuedGames(queue());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(QueueClaim::take(paths[0], problem));
}

TEST_F(WorldFiles, TokensAreKeptABoardALineForThePlayerAlone) {
    const std::string older(64, 'a');
    EXPECT_EQ(parseKeptTokens(older + "\n").size(), 1u) << "an older file's lone token";
    EXPECT_EQ(parseKeptTokens("short\tx\ty\n").size(), 0u);

    // SetUp points XDG_CONFIG_HOME at config but does not make the folder, and an ofstream makes
    // no folders: without this line the token would silently not be written.
    std::filesystem::create_directories(folder_ / "config" / "vortball");
    std::ofstream(tokenFilePath()) << older << "\n";
    ASSERT_TRUE(keptTokenFor("http://127.0.0.1:7780"));
    EXPECT_EQ(keptTokenFor("http://127.0.0.1:7780")->token, older) << "the lone token serves whichever board";

    // This board is kept with a slash at its end and asked for without one; the other is kept
    // without and asked for with one. Both must be found, and a board's own token now goes before
    // the lone one.
    ASSERT_EQ(keepToken({std::string(64, 'b'), "http://127.0.0.1:7780/", "Ann"}), "");
    ASSERT_EQ(keepToken({std::string(64, 'c'), "https://board.example.org", "Ann"}), "");
    EXPECT_EQ(keptTokenFor("http://127.0.0.1:7780")->token, std::string(64, 'b'));
    EXPECT_EQ(keptTokenFor("https://board.example.org/")->token, std::string(64, 'c'));
    EXPECT_EQ(keptTokenFor("https://board.example.org")->name, "Ann");
    struct stat info {};
    ASSERT_EQ(stat(tokenFilePath().c_str(), &info), 0);
    // The mask leaves only the permission bits. The file was first made by a plain ofstream, whose
    // mode comes from the umask, so keepToken has to see to 0600 for a file that exists already.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Only this board's line goes. The lone token that once served whichever board must not come
    // back to answer for it either.
    forgetToken("http://127.0.0.1:7780");
    EXPECT_FALSE(keptTokenFor("http://127.0.0.1:7780"));
    EXPECT_TRUE(keptTokenFor("https://board.example.org"));
}

}  // namespace

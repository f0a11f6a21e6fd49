// The game's player on the world's board.
#include "online/world_board.h"

#include "files/user_files.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <thread>

using json = nlohmann::json;

namespace {

// Makes the game a player on a board, keeps that player's token in a file, and plays ranked runs
// with it. prepareRankedGame goes through the steps in order: check the address, join under a kept
// or new name, then ask for a run and its seed. sendRankedGame later uploads the replay and polls
// until the board has a verdict or the wait is over. The token file is the state shared between
// sessions, with one line per board, and it is rewritten whole on each change. Text that is not
// JSON parses to a discarded value instead of throwing, and is_object() is false for it.
json parsed(const BoardAnswer& answer) {
    return json::parse(answer.body, nullptr, false);
}

// What went wrong with a request, in the words the board gave, or those of the connection.
std::string whyNot(const BoardAnswer& answer) {
    // Status 0 means no answer came, so only the connection's own words exist.
    if (answer.status == 0) return answer.problem;
    const std::string reason = boardReason(answer);
    return reason.empty() ? "the board answered " + std::to_string(answer.status) : reason;
}

// ASCII letters folded, enough to tell whether a kept name is the one asked for; the board folds
// every script.
std::string caseFolded(std::string text) {
    // Bytes outside A to Z stay as they are, so accented letters match only when written in the
    // same case.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::string tokenFilePath() {
    return gameConfigFolder() + "/online.token";
}

std::string boardNameFor(const std::string& userName) {
    std::string name;
    // Unsigned, so that the bytes of non-ASCII letters compare as 0x80 and above and are kept.
    // "ann.lee" becomes "ann_lee".
    for (unsigned char c : userName) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == ' ' || c >= 0x80;
        name += kept ? static_cast<char>(c) : '_';
    }
    // Each byte gives one byte, so this happens only for an empty user name.
    if (name.empty()) name = "player";
    return name.substr(0, 20);
}

// A line is token, tab, address, tab, name. The last two may be absent, and are then left empty.
std::vector<KeptToken> parseKeptTokens(const std::string& bytes) {
    std::vector<KeptToken> tokens;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        KeptToken kept;
        const std::size_t tab = line.find('\t');
        // Without a tab the count is npos, and the whole line is the token.
        kept.token = line.substr(0, tab);
        if (tab != std::string::npos) {
            const std::size_t second = line.find('\t', tab + 1);
            kept.url = line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1);
            if (second != std::string::npos) kept.name = line.substr(second + 1);
        }
        // Drops blank and cut-off lines; only the length is checked, and newPlayer demands the
        // same one.
        if (kept.token.size() == 64) tokens.push_back(std::move(kept));
    }
    return tokens;
}

namespace {

std::vector<KeptToken> readKeptTokens() {
    const FileRead kept = readFileWithin(tokenFilePath(), std::size_t{64} * 1024);
    // Any problem with reading counts as no kept tokens, so callers get no error from here.
    return kept.problem.empty() ? parseKeptTokens(kept.bytes) : std::vector<KeptToken>{};
}

std::string writeKeptTokens(const std::vector<KeptToken>& tokens) {
    std::string bytes;
    // Must stay the mirror of parseKeptTokens: tabs between the fields, one line per token.
    for (const KeptToken& kept : tokens) bytes += kept.token + "\t" + kept.url + "\t" + kept.name + "\n";
    // The folder has to exist before the file can be written into it; a failure here skips the
    // write and is reported in its place.
    const std::string failure = makeFolders(gameConfigFolder());
    const std::string written = failure.empty() ? writeFileAtomically(tokenFilePath(), bytes, true) : failure;
    return written.empty() ? "" : "the token could not be kept in " + tokenFilePath() + ": " + written;
}

}  // namespace

std::optional<KeptToken> keptTokenFor(const std::string& url) {
    const std::string wanted = boardUrl(url);
    std::optional<KeptToken> older;
    for (const KeptToken& kept : readKeptTokens()) {
        // A line with this board's address wins wherever it stands in the file; a token without an
        // address is only the fallback after all lines are seen.
        if (boardUrl(kept.url) == wanted) return kept;
        if (kept.url.empty()) older = kept;
    }
    return older;
}

// Leaves one token per board: the lines of other boards are carried over and the new one is added
// at the end. Returns an empty string on success.
std::string keepToken(const KeptToken& kept) {
    std::vector<KeptToken> tokens;
    for (KeptToken& other : readKeptTokens()) {
        // An older file's lone token was this board's, or no other's that is known.
        if (!other.url.empty() && boardUrl(other.url) != boardUrl(kept.url)) tokens.push_back(std::move(other));
    }
    tokens.push_back({kept.token, boardUrl(kept.url), kept.name});
    return writeKeptTokens(tokens);
}

// Lines without an address go as well, since keptTokenFor would otherwise offer their token for
// this board again.
void forgetToken(const std::string& url) {
    std::vector<KeptToken> tokens;
    for (KeptToken& other : readKeptTokens()) {
        if (!other.url.empty() && boardUrl(other.url) != boardUrl(url)) tokens.push_back(std::move(other));
    }
    writeKeptTokens(tokens);
}

namespace {

// Asks the board for a player of this name; the token is kept when it is made.
Joined newPlayer(const BoardClient& board, const std::string& name, BoardAnswer& answer) {
    Joined joined;
    answer = board.post("/v1/players", json{{"name", name}}.dump(), "application/json");
    if (answer.status != 201) {
        const WorldProblem problem = joinProblemOf(answer, name);
        // Cuts the first 7 characters, so the line from joinProblemOf has to begin with that
        // prefix.
        joined.problem = problem.line.substr(std::string("World: ").size());
        joined.trouble = problem.trouble;
        return joined;
    }
    const json body = parsed(answer);
    joined.token = body.is_object() ? body.value("token", std::string()) : std::string();
    // The board's spelling of the name is kept; the name asked for stands in when the answer has
    // none.
    joined.name = body.is_object() ? body.value("name", name) : name;
    // A token of another length would be dropped by parseKeptTokens at the next reading, so it is
    // refused now.
    if (joined.token.size() != 64) {
        joined.token.clear();
        joined.problem = "the board's answer made no sense";
        joined.trouble = WorldTrouble::BadAnswer;
        return joined;
    }
    // When the file cannot be written, problem is set though the token is filled in, and
    // prepareRankedGame stops there.
    joined.problem = keepToken({joined.token, board.url(), joined.name});
    return joined;
}

}  // namespace

Joined joinBoardAs(const BoardClient& board, const std::string& name, bool chosen) {
    // A name the player did not choose never replaces a kept player. A chosen one that differs
    // leads to a new player, whose token then takes the old one's place in the file.
    const std::optional<KeptToken> kept = keptTokenFor(board.url());
    // The same player, as the board spells them (it takes names regardless of case).
    if (kept && (!chosen || kept->name.empty() || caseFolded(kept->name) == caseFolded(name))) {
        return {kept->token, kept->name.empty() ? name : kept->name, "", {}};
    }
    Joined joined;
    // A chosen name is tried once, as it stands. Otherwise "Ann" is followed by "Ann 2" up to "Ann
    // 9".
    for (int attempt = 1; attempt <= (chosen ? 1 : 9); ++attempt) {
        const std::string asked = attempt == 1 ? name : name.substr(0, 20) + " " + std::to_string(attempt);
        BoardAnswer answer;
        joined = newPlayer(board, asked, answer);
        // Only 409 is worth another name; success and every other failure end the search at once.
        if (answer.status != 409) return joined;  // the name is taken: the next
    }
    // For a chosen name the problem from newPlayer stands.
    if (!chosen) {
        joined.problem = "every name like " + name + " is taken on the board; choose one in Settings";
        joined.trouble = WorldTrouble::NameTaken;
    }
    return joined;
}

RankedRun requestRun(const BoardClient& board, const std::string& token) {
    RankedRun run;
    const BoardAnswer answer = board.post("/v1/runs", "", "application/json", token);
    if (answer.status != 201) {
        run.problem = whyNot(answer);
        return run;
    }
    const json body = parsed(answer);
    run.run = body.value("run", std::int64_t{0});
    run.seed = body.value("seed", std::uint64_t{0});
    // 0 is the fallback for a missing number, so a usable run is above 0.
    if (run.run <= 0) run.problem = "the board answered no run";
    return run;
}

RankedRun runForSeed(const BoardClient& board, const std::string& token, std::uint64_t seed) {
    RankedRun run;
    const BoardAnswer answer = board.get("/v1/runs?seed=" + std::to_string(seed), token);
    if (answer.status != 200) {
        run.problem = whyNot(answer);
        return run;
    }
    // Unlike in requestRun, a run of 0 sets no problem here: callers must check the number itself.
    run.run = parsed(answer).value("run", std::int64_t{0});
    // The seed is the one asked for, not read from the answer.
    run.seed = seed;
    return run;
}

WorldGame prepareRankedGame(const std::string& url, const std::string& name, bool chosen, std::string& problem) {
    const BoardClient board(url);
    WorldGame game;
    game.url = board.url();
    problem = board.addressProblem();
    // On each early return problem is set and game is only partly filled, so callers must look at
    // problem first.
    if (!problem.empty()) return game;
    const Joined joined = joinBoardAs(board, name, chosen);
    if (!joined.problem.empty()) {
        problem = joined.problem;
        return game;
    }
    game.token = joined.token;
    const RankedRun run = requestRun(board, game.token);
    problem = run.problem;
    game.run = run.run;
    game.seed = run.seed;
    return game;
}

// Blocks the calling thread until a verdict or the end of the wait. state goes into the query as
// it stands, so it must already be fit for a URL.
std::string sendRankedGame(const BoardClient& board, const std::string& token, std::int64_t run,
                           const std::string& replay, int score, const std::string& state, double waitSeconds) {
    const BoardAnswer sent =
        board.post("/v1/runs/" + std::to_string(run) + "/replay?score=" + std::to_string(score) + "&state=" + state,
                   replay, "application/octet-stream", token);
    // 202 means the replay was taken in for checking; the verdict comes later under the
    // submission's number.
    if (sent.status != 202) return "World: not sent: " + whyNot(sent);
    const std::int64_t submission = parsed(sent).value("submission", std::int64_t{0});
    // The steady clock keeps the wait right when the system time is changed. With a wait of 0 the
    // loop is skipped, and a request begun just before the end may run past it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (std::chrono::steady_clock::now() < until) {
        const BoardAnswer answer = board.get("/v1/submissions/" + std::to_string(submission));
        const json body = parsed(answer);
        // A failed or unreadable poll gives an empty verdict and is simply tried again.
        const std::string verdict = body.is_object() ? body.value("state", std::string()) : std::string();
        if (verdict == "verified") {
            return "World: rank " + std::to_string(body.value("rank", 0)) + " of " +
                   std::to_string(body.value("of", 0));
        }
        if (verdict == "refused") return "World: refused: " + body.value("reason", std::string("no reason given"));
        // Limits the polling to about four requests a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return "World: not decided yet: the board is still checking submission " + std::to_string(submission);
}

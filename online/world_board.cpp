// The game's player on the world's board.
#include "online/world_board.h"

#include "files/user_files.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

using json = nlohmann::json;

namespace {

json parsed(const BoardAnswer& answer) {
    return json::parse(answer.body, nullptr, false);
}

// What went wrong with a request, in the words the board gave, or those of the connection.
std::string whyNot(const BoardAnswer& answer) {
    if (answer.status == 0) return answer.problem;
    const json body = parsed(answer);
    if (body.is_object() && body.contains("reason") && body["reason"].is_string()) return body["reason"];
    return "the board answered " + std::to_string(answer.status);
}

}  // namespace

std::string tokenFilePath() {
    return gameConfigFolder() + "/online.token";
}

std::string boardNameFor(const std::string& userName) {
    std::string name;
    for (unsigned char c : userName) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == ' ' || c >= 0x80;
        name += kept ? static_cast<char>(c) : '_';
    }
    if (name.empty()) name = "player";
    return name.substr(0, 20);
}

Joined joinBoard(const BoardClient& board, const std::string& userName) {
    Joined joined;
    const FileRead kept = readFileWithin(tokenFilePath(), 256);
    if (kept.problem.empty() && kept.bytes.size() >= 64) {
        joined.token = kept.bytes.substr(0, 64);
        return joined;
    }
    const std::string base = boardNameFor(userName);
    for (int attempt = 1; attempt <= 9; ++attempt) {
        const std::string name = attempt == 1 ? base : base + " " + std::to_string(attempt);
        const BoardAnswer answer = board.post("/v1/players", json{{"name", name}}.dump(), "application/json");
        if (answer.status == 409) continue;  // the name is taken: the next
        if (answer.status != 201) {
            joined.problem = whyNot(answer);
            return joined;
        }
        joined.token = parsed(answer).value("token", std::string());
        const std::string failure = makeFolders(gameConfigFolder());
        const std::string written =
            failure.empty() ? writeFileAtomically(tokenFilePath(), joined.token + "\n", true) : failure;
        if (!written.empty()) joined.problem = "the token could not be kept in " + tokenFilePath() + ": " + written;
        return joined;
    }
    joined.problem = "every name like " + base + " is taken on the board";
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
    run.run = parsed(answer).value("run", std::int64_t{0});
    run.seed = seed;
    return run;
}

WorldGame prepareRankedGame(const std::string& url, const std::string& userName, std::string& problem) {
    const BoardClient board(url);
    WorldGame game;
    game.url = url;
    problem = board.addressProblem();
    if (!problem.empty()) return game;
    const Joined joined = joinBoard(board, userName);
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

std::string sendRankedGame(const BoardClient& board, const std::string& token, std::int64_t run,
                           const std::string& replay, int score, const std::string& state, double waitSeconds) {
    const BoardAnswer sent =
        board.post("/v1/runs/" + std::to_string(run) + "/replay?score=" + std::to_string(score) + "&state=" + state,
                   replay, "application/octet-stream", token);
    if (sent.status != 202) return "World: not sent: " + whyNot(sent);
    const std::int64_t submission = parsed(sent).value("submission", std::int64_t{0});
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (std::chrono::steady_clock::now() < until) {
        const BoardAnswer answer = board.get("/v1/submissions/" + std::to_string(submission));
        const json body = parsed(answer);
        const std::string verdict = body.is_object() ? body.value("state", std::string()) : std::string();
        if (verdict == "verified") {
            return "World: rank " + std::to_string(body.value("rank", 0)) + " of " +
                   std::to_string(body.value("of", 0));
        }
        if (verdict == "refused") return "World: refused: " + body.value("reason", std::string("no reason given"));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return "World: not decided yet: the board is still checking submission " + std::to_string(submission);
}

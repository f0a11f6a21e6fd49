// The world's board under load, on loopback, against a running vortball-server: games sent as
// fast as the board takes them and their verdicts awaited (verified games a second at saturation,
// beside the most this machine's cores could check, cores x 1000 / the rules' milliseconds a game,
// measured here on the same games); a player's requests while hundreds of slow clients hold
// connections open, beside the same requests without them; the server's memory after a run of
// hostile requests; the board's top 100 and a player's rank with a million verified games in the
// store. Prints one row each, p50 and p95.
//
//   vortball_board_benchmark --port P --pid PID --database URL [--games N] [--slow N]
//                            [--million-players N] [--million-games N]     (in the run folder)
#include "check/check_replay.h"
#include "check/world_data.h"
#include "core/version.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "server/board_store.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int port = 0;
    int pid = 0;
    std::string database;
    int games = 600;
    int slow = 600;  // slow connections of each kind
    int millionPlayers = 100000;
    int millionGames = 1000000;
    std::string replay = VORTBALL_SOURCE_DIR "/tests/game/corpus/misses.vbreplay";
};

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(std::lround(p * static_cast<double>(samples.size() - 1)))];
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

httplib::Client client(int port) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    return c;
}

long residentKb(int pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return 0;
}

// Players with their tokens, each game a run of its own, played under its seed beforehand.
struct Prepared {
    std::string token;
    std::int64_t run = 0;
    std::string bytes;
    int score = 0;
    std::string state;
};

std::vector<Prepared> prepare(const Options& o, const RulesWorld& world, const Replay& base) {
    std::vector<Prepared> games;
    std::vector<std::string> tokens;
    for (int p = 0; p < std::max(1, o.games / 20); ++p) {
        const auto r = client(o.port).Post(
            "/v1/players",
            json{{"name", "bench " + std::to_string(p) + " " + std::to_string(std::time(nullptr) % 100000)}}.dump(),
            "application/json");
        if (!r || r->status != 201) {
            std::fprintf(stderr, "board benchmark: no player: %s\n", r ? r->body.c_str() : "no answer");
            std::exit(1);
        }
        tokens.push_back(json::parse(r->body)["token"]);
    }
    for (int g = 0; g < o.games; ++g) {
        Prepared p;
        p.token = tokens[static_cast<std::size_t>(g) % tokens.size()];
        const auto r =
            client(o.port).Post("/v1/runs", {{"Authorization", "Bearer " + p.token}}, "", "application/json");
        if (!r || r->status != 201) {
            std::fprintf(stderr, "board benchmark: no run\n");
            std::exit(1);
        }
        const json run = json::parse(r->body);
        p.run = run["run"];
        Replay replay = base;
        replay.formatVersion = replayFormatVersion;
        replay.gameVersion = vortballVersion;
        replay.seed = run["seed"];
        replay.rulesFingerprint = rulesFingerprint(world);
        const ReplayVerdict verdict = checkReplay(world, replay);
        p.bytes = encodeReplay(replay);
        p.score = verdict.score;
        p.state = hashText(verdict.stateHash);
        games.push_back(std::move(p));
    }
    return games;
}

std::int64_t queuedNow(int port) {
    const auto r = client(port).Get("/healthz");
    return r ? json::parse(r->body, nullptr, false).value("queued", std::int64_t{-1}) : -1;
}

// The rules alone on the games, on every core at once, as the board's workers check them: the
// milliseconds a game takes each core, on this machine as loaded now.
double rulesAloneMs(const RulesWorld& world, const std::vector<Prepared>& games, unsigned cores) {
    std::vector<std::vector<double>> ms(cores);
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < cores; ++c) {
        threads.emplace_back([&, c] {
            for (std::size_t i = c; i < std::min<std::size_t>(games.size(), std::size_t{100} * cores); i += cores) {
                const Replay replay = *decodeReplay(games[i].bytes).replay;
                const Clock::time_point start = Clock::now();
                checkReplay(world, replay);
                ms[c].push_back(msSince(start));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::vector<double> all;
    for (const std::vector<double>& each : ms) all.insert(all.end(), each.begin(), each.end());
    return percentile(all, 0.5);
}

// Every game sent as fast as the board takes them by a few senders, so that its queue is never
// empty while they are checked; the intake's latencies meanwhile, and verified games a second
// from the first sending to the last verdict, beside the rules' own limit on this machine.
void saturated(const Options& o, const RulesWorld& world, const std::vector<Prepared>& games) {
    // The limit is measured just before and just after, and their mean taken: a machine shared
    // with others is loaded differently from one moment to the next.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const double rulesOneCore = rulesAloneMs(world, games, 1);
    const double rulesBefore = rulesAloneMs(world, games, cores);
    std::vector<double> intake;
    std::vector<std::int64_t> submissions(games.size(), 0);
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> senders;
    senders.reserve(4);
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (std::size_t i = 0; (i = next++) < games.size();) {
                const Prepared& g = games[i];
                const Clock::time_point sent = Clock::now();
                const auto r =
                    client(o.port).Post("/v1/runs/" + std::to_string(g.run) +
                                            "/replay?score=" + std::to_string(g.score) + "&state=" + g.state,
                                        {{"Authorization", "Bearer " + g.token}}, g.bytes, "application/octet-stream");
                const double ms = msSince(sent);
                std::lock_guard<std::mutex> lock(mutex);
                intake.push_back(ms);
                if (r && r->status == 202) submissions[i] = json::parse(r->body)["submission"];
            }
        });
    }
    for (std::thread& t : senders) t.join();
    const double sentIn = msSince(start) / 1000.0;
    // The queue's length says when the last is decided: looked at every 20 ms.
    while (queuedNow(o.port) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double seconds = msSince(start) / 1000.0;
    int verified = 0, refused = 0;
    for (std::int64_t id : submissions) {
        const auto r = client(o.port).Get("/v1/submissions/" + std::to_string(id));
        const std::string state = r ? json::parse(r->body, nullptr, false).value("state", "") : "";
        verified += state == "verified" ? 1 : 0;
        refused += state == "refused" ? 1 : 0;
    }
    const double rulesAfter = rulesAloneMs(world, games, cores);
    const double rules = (rulesBefore + rulesAfter) / 2.0;
    const double limit = cores * 1000.0 / rules;
    std::printf("  %-44s %8.1f           (%d verified, %d refused, %.1f s; all sent in %.1f s)\n",
                "verified games a second at saturation", verified / seconds, verified, refused, seconds, sentIn);
    std::printf(
        "  %-44s %8.1f           (%u cores x 1000 / %.1f ms, the rules alone a game on every core, p50;"
        " %.1f ms before, %.1f after)\n",
        "  the machine's limit", limit, cores, rules, rulesBefore, rulesAfter);
    std::printf("  %-44s %8.0f %%\n", "  saturation / limit", 100.0 * verified / seconds / limit);
    // The same limit from one core's time alone, the others left to whatever else runs here.
    const double oneCoreLimit = cores * 1000.0 / rulesOneCore;
    std::printf("  %-44s %8.1f           (%u cores x 1000 / %.1f ms, the rules alone a game on one core, p50)\n",
                "  the limit from one core's time", oneCoreLimit, cores, rulesOneCore);
    std::printf("  %-44s %8.0f %%\n", "  saturation / that limit", 100.0 * verified / seconds / oneCoreLimit);
    std::printf("  %-44s %8.1f %8.1f\n", "the intake meanwhile (ms, p50 p95)", percentile(intake, 0.5),
                percentile(intake, 0.95));
}

// A TCP connection from another loopback address (each address holds a share of the connections).
int connectFrom(const std::string& from, int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(s);
        return -1;
    }
    fcntl(s, F_SETFL, O_NONBLOCK);
    return s;
}

// A player's health checks, one every 50 ms: their latencies.
std::vector<double> playerRequests(int port, int count) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point t = Clock::now();
        const auto r = client(port).Get("/healthz");
        ms.push_back(r && r->status == 200 ? msSince(t) : 60000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ms;
}

// Slow clients by the hundred from twenty addresses each of the two kinds (headers dripped a byte
// a second, bodies the same), as the server runs by default (no proxy in front): a player's
// requests meanwhile, beside the same requests before the attack.
void slowClients(const Options& o) {
    const std::vector<double> before = playerRequests(o.port, 60);
    std::vector<int> sockets;
    const std::string headers = "GET /healthz HTTP/1.1\r\nHost: board\r\nX-Slow: ";
    const std::string body = "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Length: 900\r\n\r\n{";
    for (int kind = 0; kind < 2; ++kind) {
        for (int i = 0; i < o.slow; ++i) {
            const int s = connectFrom("127.0.4." + std::to_string(1 + kind * 20 + i % 20), o.port);
            if (s < 0) continue;
            const std::string& start = kind == 0 ? headers : body;
            send(s, start.data(), start.size(), MSG_NOSIGNAL);
            sockets.push_back(s);
        }
    }
    std::atomic<bool> attacking{true};
    std::atomic<int> closedByServer{0};
    std::thread drip([&] {
        std::vector<bool> closed(sockets.size(), false);
        while (attacking) {
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                if (closed[i]) continue;
                char buffer[512];
                const ssize_t n = recv(sockets[i], buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN) || send(sockets[i], "a", 1, MSG_NOSIGNAL) < 0) {
                    closed[i] = true;
                    ++closedByServer;
                }
            }
            for (int tick = 0; tick < 10 && attacking; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const std::vector<double> during = playerRequests(o.port, 60);
    attacking = false;
    drip.join();
    for (int s : sockets) close(s);
    std::printf("  %-44s %8.1f %8.1f  (without: %.1f %.1f)\n", "a player's request, slow clients (ms, p50 p95)",
                percentile(during, 0.5), percentile(during, 0.95), percentile(before, 0.5), percentile(before, 0.95));
    std::printf("  %-44s %8zu           (%d closed by the server meanwhile: refused or past their deadline)\n",
                "  slow connections opened (headers, bodies)", sockets.size(), closedByServer.load());
}

// A million verified games in the store, written straight into its tables (as many games a
// player as the players allow), then the board's top 100 and players' ranks read over HTTP.
void million(const Options& o) {
    std::unique_ptr<Database> db = openDatabase(o.database);
    const int players = o.millionPlayers;
    const int perPlayer = std::max(1, o.millionGames / players);
    const std::string n = std::to_string(players), per = std::to_string(perPlayer);
    const std::string oneByte = db->postgres() ? "decode('78', 'hex')" : "X'78'";
    const Clock::time_point filling = Clock::now();
    // In bulk, in SQL both stores read: a million rows one statement at a time would take longer
    // than the benchmark itself.
    inTransaction(*db, [&] {
        db->query(
            "INSERT INTO players (name, name_key, token_hash, created_ms) WITH RECURSIVE g(x) AS "
            "(SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < " +
            n +
            " - 1) "
            "SELECT 'million ' || x, 'million ' || x, 'million-token-' || x, 1 FROM g");
        db->query(
            "INSERT INTO runs (player_id, seed, created_ms) WITH RECURSIVE k(y) AS "
            "(SELECT 0 UNION ALL SELECT y + 1 FROM k WHERE y < " +
            per +
            " - 1) "
            "SELECT p.id, k.y, 1 FROM players p, k WHERE p.name LIKE 'million %'");
        db->query(
            "INSERT INTO submissions (run_id, player_id, sha256, replay, claimed_score, claimed_state, state, "
            "score, created_ms, decided_ms) SELECT r.id, r.player_id, 'm' || r.id, " +
            oneByte +
            ", (r.player_id * 7919 + r.seed * 104729) % 40, '0000000000000000', 'verified', "
            "(r.player_id * 7919 + r.seed * 104729) % 40, 1, " +
            // A year of games, one every 31.5 s on average, the players' in turn.
            "1735689600000 + (r.seed * " + n + " + r.player_id % " + n +
            ") * 31557 FROM runs r "
            "JOIN players p ON p.id = r.player_id WHERE p.name LIKE 'million %'");
        db->query(
            "INSERT INTO best (player_id, submission_id, score, achieved_ms) "
            "SELECT s.player_id, s.id, s.score, s.decided_ms FROM submissions s WHERE s.sha256 LIKE 'm%' AND "
            "s.id = (SELECT t.id FROM submissions t WHERE t.player_id = s.player_id "
            "ORDER BY t.score DESC, t.decided_ms, t.id LIMIT 1)");
    });
    // Written in bulk, past the counts a verdict keeps: counted again from the board.
    recountRanks(*db);
    if (db->postgres()) db->script("ANALYZE");
    std::printf("  %-44s %8.1f s         (%d players, %d games each)\n", "the verified games written in",
                msSince(filling) / 1000.0, players, perPlayer);
    std::vector<double> board, rank;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point t = Clock::now();
        const auto r = client(o.port).Get("/v1/board?limit=100");
        board.push_back(msSince(t));
        if (!r || r->status != 200) std::fprintf(stderr, "board benchmark: the board failed\n");
        const Clock::time_point u = Clock::now();
        const auto s = client(o.port).Get("/v1/players/million%20" + std::to_string((i * 4999) % players));
        rank.push_back(msSince(u));
        if (!s || s->status != 200) std::fprintf(stderr, "board benchmark: a rank failed\n");
    }
    std::printf("  %-44s %8.1f %8.1f\n", "the board's top 100 (ms, p50 p95)", percentile(board, 0.5),
                percentile(board, 0.95));
    std::printf("  %-44s %8.1f %8.1f  (p95 %.2f times the top 100's)\n", "a player's rank (ms, p50 p95)",
                percentile(rank, 0.5), percentile(rank, 0.95), percentile(rank, 0.95) / percentile(board, 0.95));
}

// Hostile requests by the hundred, then the server's memory: resident now and at its peak.
void hostile(const Options& o, const Prepared& game) {
    const std::string big(std::size_t{200} * 1024, 'x');
    for (int i = 0; i < 300; ++i) {
        client(o.port).Post("/v1/players", json{{"name", std::string(900, 'n')}}.dump(), "application/json");
        client(o.port).Post("/v1/runs/" + std::to_string(game.run) + "/replay?score=0&state=0000000000000000",
                            {{"Authorization", "Bearer " + game.token}}, big, "application/octet-stream");
        client(o.port).Post("/v1/runs", {{"Authorization", "Bearer " + std::string(64, 'f')}}, "", "text/plain");
        client(o.port).Get("/v1/players/" + std::string(200, 'q'));
        client(o.port).Get("/v1/board?limit=100&after=99999999");
    }
    std::printf("  %-44s %8ld %8ld  (now, peak; after 1500 hostile requests)\n", "the server's resident memory (MB)",
                residentKb(o.pid, "VmRSS:") / 1024, residentKb(o.pid, "VmHWM:") / 1024);
}

// The benchmark; main reports what it throws.
int run(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--port") o.port = std::atoi(value);
        if (option == "--pid") o.pid = std::atoi(value);
        if (option == "--database") o.database = value;
        if (option == "--games") o.games = std::max(20, std::atoi(value));
        if (option == "--slow") o.slow = std::clamp(std::atoi(value), 0, 2000);
        if (option == "--million-players") o.millionPlayers = std::clamp(std::atoi(value), 1, 1000000);
        if (option == "--million-games") o.millionGames = std::clamp(std::atoi(value), 1, 10000000);
    }
    std::string problem;
    const std::optional<RulesWorld> world = loadRulesWorld(defaultMouseSensitivity, problem);
    const ReplayReading base = decodeReplay([&] {
        std::ifstream file(o.replay, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }());
    if (!world || !base.replay || o.port == 0) {
        std::fprintf(stderr, "board benchmark: %s%s (run it in the run folder with --port)\n", problem.c_str(),
                     base.problem.c_str());
        return 1;
    }
    // Hundreds of connections of its own: as many descriptors as the system allows.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const std::vector<Prepared> games = prepare(o, *world, *base.replay);
    saturated(o, *world, games);
    if (o.slow > 0) slowClients(o);
    hostile(o, games.front());
    if (!o.database.empty()) million(o);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "board benchmark: %s\n", e.what());
        return 1;
    }
}

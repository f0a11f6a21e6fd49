// The online row of the benchmark.
#include "online_row.h"

#include "app/frame.h"
#include "app/online_setup.h"
#include "app/world.h"
#include "core/version.h"
#include "game/replay_format.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "online/world_link.h"
#include "timing.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using json = nlohmann::json;

// A whole game's replay of these rules: checking it costs what checking a real one does.
std::string gameReplay(const RulesWorld& rules) {
    // The rules' fingerprint goes into the replay, and runOnlineRow gives the board the hash of
    // the same fingerprint, so replay and board name the same rules.
    Replay replay;
    replay.gameVersion = vortballVersion;
    replay.stepsPerSecond = stepsPerSecond;
    replay.seed = 3;
    replay.rulesFingerprint = rulesFingerprint(rules);
    // Forty seconds of steps with a varied input: thrust is held, the look swings through a full
    // sine about every 1257 steps (2 pi times 200), and a shot falls on steps 0, 480, 960 and so
    // on.
    for (int i = 0; i < 40 * stepsPerSecond; ++i) {
        StepInput input;
        input.thrust = 0.8f;
        input.lookX = 2.0f * std::sin(static_cast<float>(i) / 200.0f);
        input.shoot = i % 480 == 0;
        replay.steps.push_back(input);
    }
    return encodeReplay(replay);
}

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The board: every answer after 20 ms.
class SlowBoard {
public:
    // The handlers capture rules by value because they run long after the constructor's reference
    // argument may be gone; replay_ is reached through this instead.
    SlowBoard(const std::string& rules, std::string replay) : replay_(std::move(replay)) {
        const auto late = [](const httplib::Request&, httplib::Response&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Unhandled lets httplib go on to the matching route after the sleep; Handled would
            // end the request here without the route's answer.
            return httplib::Server::HandlerResponse::Unhandled;
        };
        server_.set_pre_routing_handler(late);
        server_.Get("/healthz", [this, rules](const httplib::Request&, httplib::Response& res) {
            reply(res, 200, {{"status", "ok"}, {"version", vortballVersion}, {"rules", rules}});
        });
        server_.Post("/v1/players", [this, rules](const httplib::Request&, httplib::Response& res) {
            reply(res, 201, {{"name", "bench"}, {"token", std::string(64, 'b')}});
        });
        server_.Post("/v1/runs", [this, rules](const httplib::Request&, httplib::Response& res) {
            // Runs and submissions draw from one counter, so no number is given out twice; the
            // run's number doubles as its seed.
            const long run = ++runs_;
            reply(res, 201, {{"run", run}, {"seed", run}});
        });
        server_.Post(R"(/v1/runs/(\d+)/replay)", [this, rules](const httplib::Request&, httplib::Response& res) {
            const long submission = ++runs_;
            reply(res, 202, {{"submission", submission}, {"state", "queued"}});
        });
        server_.Get(R"(/v1/submissions/(\d+))", [this, rules](const httplib::Request&, httplib::Response& res) {
            // The state stays "queued" however often it is asked for, so a submission never
            // reaches a verdict during the benchmark.
            reply(res, 200, {{"state", "queued"}});
        });
        server_.Get("/v1/board", [this, rules](const httplib::Request&, httplib::Response& res) {
            json rows = json::array();
            for (int i = 1; i <= worldPageRows; ++i) {
                // Scores fall by one a row: rank 1 has 39, rank 2 has 38.
                rows.push_back({{"rank", i},
                                {"name", "player " + std::to_string(i)},
                                {"score", 40 - i},
                                {"date", "2026-12-18T10:00:00Z"},
                                {"replay", std::string(64, 'a')},
                                {"state", "0000000000000000"}});
            }
            reply(res, 200, {{"rows", rows}, {"of", 1000}});
        });
        // The player's own standing, as the link asks for it: by its token.
        server_.Get("/v1/me", [this, rules](const httplib::Request&, httplib::Response& res) {
            reply(res, 200, {{"name", "bench"}, {"of", 1000}});
        });
        server_.Get(R"(/v1/replays/.*)", [this](const httplib::Request&, httplib::Response& res) {
            // The same bytes answer any name under /v1/replays/, which lets runOnlineRow ask for
            // hashes it makes up.
            res.set_content(replay_, "application/octet-stream");
        });
        // Binding comes before the thread starts, so port() already holds the chosen port when the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowBoard() {
        // stop() makes listen_after_bind return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    // The handlers and the thread hold this, so a copy would leave them pointing at the first
    // object.
    SlowBoard(const SlowBoard&) = delete;
    SlowBoard& operator=(const SlowBoard&) = delete;
    int port() const { return port_; }

private:
    std::string replay_;
    // Atomic because httplib runs handlers on its pool's threads, where two requests can count at
    // once.
    std::atomic<long> runs_{0};
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

void runOnlineRow(World& world, GLFWwindow* window, int frames, float timeStep) {
    const std::string replay = gameReplay(world.rules);
    // Declared before the link, so it is destroyed after it: the server still answers while the
    // link shuts down.
    SlowBoard board(hashText(rulesFingerprint(world.rules)), replay);
    // The process id keeps two benchmarks running at once out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortball-benchmark-online-" + std::to_string(getpid()));
    LaunchOptions options = launchOptions;
    options.serverUrl = "http://127.0.0.1:" + std::to_string(board.port());
    options.playerName = "bench";
    WorldSetup setup = worldSetupFor(options, world.rules);
    // Set after worldSetupFor, so the queue and the cache replace whatever folders it chose and
    // stay in the temporary one.
    setup.queueFolder = (folder / "queue").string();
    setup.cacheFolder = (folder / "cache").string();
    WorldLink link(setup);

    // Three kinds of frame in turns of ten: offline, requests in flight (pages, runs, a game
    // sent), and the same with a replay fetched and checked in each turn.
    std::vector<double> offline, online, checking;
    std::vector<int> inFlight;
    // Counts the fetches asked for; it also makes each fetch's hash and the run number given to
    // submit.
    long fetched = 0;
    for (int frame = 0; frame < 3 * frames && !glfwWindowShouldClose(window); ++frame) {
        // Frames 0 to 9 are offline, 10 to 19 have requests, 20 to 29 add the replay, and 30 is
        // offline again. Taking turns spreads any drift in the machine's speed over all three
        // kinds. 200 frames asked for give 600 in all, 200 of each.
        const int turn = (frame / 10) % 3;
        const bool busy = turn != 0;
        // The clock starts before the calls to the link, so their cost on this thread counts in
        // the frame.
        const WallClock::time_point start = WallClock::now();
        if (busy) {
            // What the frame asks of the link, as the menus and the game over do; none of it waits.
            const WorldBoardView page = link.board();
            // A new page is asked for only once the last has arrived, so board requests do not
            // pile up while one is loading.
            if (!page.loading) link.askBoard(0);
            // A replay fetched and checked every busy turn: far more often than a player asks.
            if (turn == 2 && frame % 10 == 0 && link.replay().state != WorldReplay::State::Loading &&
                !page.rows.empty()) {
                WorldRow row = page.rows.front();
                // 64 digits and the terminating zero; the first fetch is 63 zeros and a 1.
                char sha[65];
                std::snprintf(sha, sizeof sha, "%064ld", ++fetched);  // a new one each time: none cached
                row.replay = sha;
                link.fetchReplay(row);
            }
            // Due at frames 15, 65, 115, 165 and so on, but only inside a busy turn: 65 falls in
            // an offline turn and sends nothing, 15 and 115 send.
            if (frame % 50 == 15) link.submit(fetched + 1, 0, "0000000000000000", replay);
            (void)link.takeRun();
            (void)link.verdict(1);
        }
        renderFrame(world, timeStep);
        glfwSwapBuffers(window);
        // Waits for the GPU, so the time read next covers the drawing as well as its submission.
        glFinish();
        (turn == 0 ? offline : turn == 1 ? online : checking).push_back(millisecondsSince(start));
        // Sampled after the frame's time is taken, so the count itself is not measured.
        if (turn == 1) inFlight.push_back(link.inFlight());
    }
    double meanInFlight = 0.0;
    for (int n : inFlight) meanInFlight += n;
    // The floor of 1 keeps the mean at 0 when the window closed before any such frame ran.
    meanInFlight /= std::max<std::size_t>(1, inFlight.size());
    std::printf("\nWhole frames with the world's board (ms)   p50      p95   (%zu frames each, in turns of 10)\n",
                offline.size());
    std::printf("  offline                           %8.2f %8.2f\n", median(offline), percentile(offline, 0.95));
    std::printf(
        "  requests in flight                %8.2f %8.2f   (%.2f in flight a frame on average, every\n"
        "                                                      answer 20 ms late)\n",
        median(online), percentile(online, 0.95), meanInFlight);
    std::printf(
        "  and a replay fetched and checked  %8.2f %8.2f   (%ld replays, one a turn: a whole game played\n"
        "                                                      at the lowest priority)\n",
        median(checking), percentile(checking, 0.95), fetched);
    // Above 1 the slow frames are slower with requests: 8.4 ms against 8.0 ms prints 1.05.
    std::printf("  p95 with requests / without       %8.2f   (goal: at most 1, no frame over its usual p95)\n",
                percentile(online, 0.95) / percentile(offline, 0.95));
    std::filesystem::remove_all(folder);
}

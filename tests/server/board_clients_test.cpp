// The real vortball-server against clients on other loopback addresses, on each store: who a
// request is from (forwarded headers believed from a trusted proxy alone), many players behind
// nginx with deploy/'s site all served, slow and greedy clients that cannot keep a player's
// requests from being answered, and the HTTP layer's own refusals, each the board's JSON.
#include "tests/server/board_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using json = nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A TCP connection to 127.0.0.1 from another loopback address, as another machine's client;
// -1 when it could not be made.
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
    return s;
}

struct Answer {
    int status = 0;  // 0: none
    std::string body;
    json reason() const {
        const json j = json::parse(body, nullptr, false);
        return j.is_object() && j.contains("reason") ? j["reason"] : json();
    }
};

// The request's bytes sent from the address, and the whole answer, read until the server
// closes (within the time).
Answer ask(int port, const std::string& request, const std::string& from = "127.0.0.1", double seconds = 10.0) {
    Answer answer;
    const int s = connectFrom(from, port);
    if (s < 0) return answer;
    timeval timeout{static_cast<time_t>(seconds), 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n = 0; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    close(s);
    if (bytes.rfind("HTTP/1.", 0) != 0 || bytes.size() < 12) return answer;
    answer.status = std::stoi(bytes.substr(9, 3));
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end != std::string::npos) answer.body = bytes.substr(end + 4);
    return answer;
}

// One request a connection, as the server serves them (a proxy would keep it for the next).
std::string get(const std::string& path, const std::string& headers = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: board\r\nConnection: close\r\n" + headers + "\r\n";
}

class BoardClients : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        SKIP_WITHOUT_STORE(*store_);
    }
    std::unique_ptr<TestStore> store_;
};

// A proxy the server trusts names the client; anyone else's headers name nobody. The per-address
// limit counts the client so named.
TEST_P(BoardClients, ForwardedAddressesAreBelievedFromATrustedProxyAlone) {
    BoardProcess server(store_->url(),
                        {"--address-rate", "3", "--trusted-proxy", "127.0.0.2", "--trusted-proxy", "127.0.0.8/30"});
    ASSERT_GT(server.port(), 0) << server.log();
    struct Case {
        const char* from;
        const char* headers;
        const char* client;  // as the log line names it
    };
    const Case cases[] = {
        {"127.0.0.2", "X-Forwarded-For: 127.0.0.51\r\n", "127.0.0.51"},
        // What the client claimed stands before what the proxy saw: the last is believed.
        {"127.0.0.2", "X-Forwarded-For: 127.0.0.99, 127.0.0.52\r\n", "127.0.0.52"},
        // Proxies in a row, each trusted; two headers read as one list.
        {"127.0.0.9", "X-Forwarded-For: 127.0.0.53\r\nX-Forwarded-For: 127.0.0.10\r\n", "127.0.0.53"},
        {"127.0.0.2", "X-Real-IP: 127.0.0.54\r\n", "127.0.0.54"},
        // What is no address names nobody; what stands before it is not believed.
        {"127.0.0.2", "X-Forwarded-For: 127.0.0.98, not-an-address\r\n", "127.0.0.2"},
        {"127.0.0.3", "X-Forwarded-For: 127.0.0.55\r\n", "127.0.0.3"},
        {"127.0.0.3", "X-Real-IP: 127.0.0.56\r\n", "127.0.0.3"},
        {"127.0.0.12", "X-Forwarded-For: 127.0.0.57\r\n", "127.0.0.12"},  // past the /30
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.from) + " " + c.headers);
        const std::string path = "/v1/players/case" + std::to_string(i);
        EXPECT_EQ(ask(server.port(), get(path, c.headers), c.from).status, 404);
        EXPECT_NE(server.log().find(std::string(c.client) + " GET " + path + " 404"), std::string::npos)
            << server.log();
    }
    // Ten clients behind the proxy, a request each: none is refused; ten requests from one client
    // naming ten others are that one's ten.
    int refusedBehindProxy = 0, refusedClaiming = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string forwarded = "X-Forwarded-For: 127.0.1." + std::to_string(i + 1) + "\r\n";
        refusedBehindProxy += ask(server.port(), get("/healthz", forwarded), "127.0.0.2").status == 429 ? 1 : 0;
        refusedClaiming += ask(server.port(), get("/healthz", forwarded), "127.0.0.4").status == 429 ? 1 : 0;
    }
    EXPECT_EQ(refusedBehindProxy, 0);
    EXPECT_GE(refusedClaiming, 5);
    EXPECT_EQ(server.stop(), 0);
}

// nginx with deploy/'s site on a plain loopback port (no TLS), in front of the server on its own.
class Nginx {
public:
    Nginx(int boardPort)
        : folder_(std::filesystem::temp_directory_path() / ("vortball-nginx-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::all);
        port_ = freePort();
        std::ostringstream deployed;
        deployed << std::ifstream(std::string(VORTBALL_SOURCE_DIR) + "/deploy/nginx-vortball-board.conf").rdbuf();
        std::string site = deployed.str();
        // The site as deployed, but for TLS and the ports: each piece must be found, or the test
        // would try another site than deploy/'s.
        const auto replace = [&](const std::regex& what, const std::string& with) {
            if (!std::regex_search(site, what)) problem_ += "not in the site: " + with + "\n";
            site = std::regex_replace(site, what, with);
        };
        replace(std::regex(R"(server \{\s*listen 80;[^}]*\})"), "");
        replace(std::regex(R"(listen 443 ssl http2;)"), "listen 127.0.0.1:" + std::to_string(port_) + ";");
        replace(std::regex(R"(\n\s*listen \[::\]:443 ssl http2;)"), "");
        replace(std::regex(R"(\n\s*ssl_[a-z_]+ [^;]*;)"), "");
        replace(std::regex(R"(server 127\.0\.0\.1:7780;)"), "server 127.0.0.1:" + std::to_string(boardPort) + ";");
        std::ofstream(folder_ / "site.conf") << site;
        std::ofstream(folder_ / "nginx.conf") << "worker_processes 1;\npid " << (folder_ / "nginx.pid").string()
                                              << ";\nerror_log " << (folder_ / "error.log").string()
                                              << ";\nevents { worker_connections 1024; }\n"
                                                 "http {\n    access_log off;\n    include "
                                              << (folder_ / "site.conf").string() << ";\n}\n";
        process_ = std::make_unique<GameProcess>(
            "/usr/sbin/nginx",
            std::vector<std::string>{"-p", folder_.string(), "-c", (folder_ / "nginx.conf").string(), "-g",
                                     "daemon off;"},
            folder_.string());
        // Up once it answers: the board's health through it.
        for (int i = 0; i < 200 && ask(port_, get("/healthz"), "127.0.0.1", 2.0).status != 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Nginx() {
        // Its workers outlive a killed master: it is stopped as nginx is.
        kill(process_->pid(), SIGTERM);
        process_->waitForExit(30.0);
        std::filesystem::remove_all(folder_);
    }
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;
    Nginx(Nginx&&) = delete;
    Nginx& operator=(Nginx&&) = delete;

    int port() const { return port_; }
    const std::string& problem() const { return problem_; }
    std::string log() const { return process_->standardError(); }

private:
    static int freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        socklen_t size = sizeof a;
        const bool found = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                           getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
        close(s);
        return found ? ntohs(a.sin_port) : 0;
    }

    std::filesystem::path folder_;
    int port_ = 0;
    std::string problem_;
    std::unique_ptr<GameProcess> process_;
};

// 40 players on 40 addresses, each within nginx's own rate (8 requests a second of its 20): all
// served, and each known to the server by their own address.
TEST_P(BoardClients, ManyPlayersBehindTheDeployedProxyAreAllServed) {
    BoardProcess server(store_->url(), {"--trusted-proxy", "127.0.0.1"});
    ASSERT_GT(server.port(), 0) << server.log();
    Nginx nginx(server.port());
    ASSERT_EQ(nginx.problem(), "");
    ASSERT_EQ(ask(nginx.port(), get("/healthz")).status, 200) << nginx.log();
    constexpr int players = 40, each = 16;
    std::atomic<int> served{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    threads.reserve(players);
    const Clock::time_point start = Clock::now();
    for (int p = 0; p < players; ++p) {
        threads.emplace_back([&, p] {
            const std::string from = "127.0.0." + std::to_string(101 + p);
            for (int i = 0; i < each; ++i) {
                // Paced by the clock: request i at i / 8 s.
                std::this_thread::sleep_until(start + std::chrono::milliseconds(125 * i + 3 * p));
                const int status = ask(nginx.port(), get("/v1/board?limit=5"), from).status;
                (status == 200 ? served : status == 429 ? refused : other)++;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(served.load(), players * each) << refused << " refused, " << other << " otherwise answered";
    const std::string log = server.log();
    for (int p = 0; p < players; ++p) {
        EXPECT_NE(log.find("127.0.0." + std::to_string(101 + p) + " GET /v1/board 200"), std::string::npos) << p;
    }
    EXPECT_EQ(log.find("\n127.0.0.1 GET /v1/board"), std::string::npos) << "a player known as the proxy";
}

// Connections that hold the server open: each kind of attack while a player asks for the board's
// health five times. Each answer comes in time, the attackers beyond their share are refused at
// once, and the ones held are closed at their deadline though they go on sending.
TEST_P(BoardClients, SlowAndGreedyClientsCannotStarveAPlayer) {
    BoardProcess server(store_->url(),
                        {"--header-seconds", "2", "--body-seconds", "2", "--max-connections-per-address", "20"});
    ASSERT_GT(server.port(), 0) << server.log();
    const int port = server.port();
    struct Attack {
        const char* name;
        int addresses;
        int connections;    // from each address
        std::string start;  // what each sends at once; then a byte every 200 ms
        int held;           // the connections the server keeps, at most
    };
    const std::string slowBody = "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Length: 900\r\n\r\n{";
    const Attack attacks[] = {
        {"slow headers from ten addresses", 10, 20, "GET /healthz HTTP/1.1\r\nX-Slow: ", 200},
        {"slow bodies from ten addresses", 10, 20, slowBody, 200},
        {"a hundred connections from one address", 1, 100, "GET /healthz HTTP/1.1\r\nX-Slow: ", 20},
    };
    int address = 0;
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        std::vector<int> sockets;
        std::vector<Clock::time_point> opened;
        for (int a = 0; a < attack.addresses; ++a) {
            const std::string from = "127.0.2." + std::to_string(++address);
            for (int c = 0; c < attack.connections; ++c) {
                const int s = connectFrom(from, port);
                ASSERT_GE(s, 0);
                fcntl(s, F_SETFL, O_NONBLOCK);
                send(s, attack.start.data(), attack.start.size(), MSG_NOSIGNAL);
                sockets.push_back(s);
                opened.push_back(Clock::now());
            }
        }
        // Dripped until the server closes them (a closed one reads its end, or its refusal).
        std::vector<double> closedAfter(sockets.size(), -1.0);
        std::atomic<bool> attacking{true};
        std::thread drip([&] {
            while (attacking) {
                for (std::size_t i = 0; i < sockets.size(); ++i) {
                    if (closedAfter[i] >= 0) continue;
                    char buffer[512];
                    const ssize_t n = recv(sockets[i], buffer, sizeof buffer, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN) || send(sockets[i], "a", 1, MSG_NOSIGNAL) < 0) {
                        closedAfter[i] = secondsSince(opened[i]);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        std::vector<double> player;
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point asked = Clock::now();
            const Answer health = ask(port, get("/healthz"), "127.0.0.1", 30.0);
            player.push_back(secondsSince(asked));
            EXPECT_EQ(health.status, 200) << health.body;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The deadline is 2 s whatever is dripped: every connection is closed well before 10 s.
        const Clock::time_point waited = Clock::now();
        while (secondsSince(waited) < 10.0 &&
               std::any_of(closedAfter.begin(), closedAfter.end(), [](double t) { return t < 0; })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        attacking = false;
        drip.join();
        for (int s : sockets) close(s);
        for (double seconds : player) EXPECT_LT(seconds, 5.0) << "a player's request waited";
        const auto closedAtOnce =
            std::count_if(closedAfter.begin(), closedAfter.end(), [](double t) { return t >= 0 && t < 1.0; });
        EXPECT_GE(static_cast<int>(closedAtOnce), static_cast<int>(sockets.size()) - attack.held)
            << "the connections past the bounds are refused at once";
        EXPECT_EQ(std::count(closedAfter.begin(), closedAfter.end(), -1.0), 0) << "a connection held past its deadline";
    }
    const std::string log = server.log();
    EXPECT_NE(log.find(" 408 "), std::string::npos) << "the deadlines' lines";
    EXPECT_NE(log.find("503 0.0 ms (too many connections)"), std::string::npos);
    EXPECT_EQ(server.stop(), 0);
}

// What the HTTP layer refuses itself is answered as the board answers: {"reason": ...}.
TEST_P(BoardClients, EveryRefusalIsTheBoardsJson) {
    BoardProcess server(store_->url());
    ASSERT_GT(server.port(), 0) << server.log();
    std::string thousands;
    for (int i = 0; i < 5000; ++i) thousands += "X-Line-" + std::to_string(i) + ": x\r\n";
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "X" + std::to_string(i) + ": x\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
        const char* reason;  // the start of the reason
    };
    const Case cases[] = {
        {"5,000 header lines", get("/healthz", thousands), 431, "the request's header is larger than"},
        {"a hundred short header lines", get("/healthz", hundred), 431, "the request has more than 64 header lines"},
        {"an empty POST without a length", "POST /v1/runs HTTP/1.1\r\nHost: board\r\n\r\n", 401, "a token is needed"},
        {"a name's POST without a length", "POST /v1/players HTTP/1.1\r\nHost: board\r\n\r\n", 400, "send {"},
        {"not HTTP", "HELLO\r\n\r\n", 400, "the request is not HTTP"},
        {"a bad escape", get("/v1/players/%zz"), 400, "the request's target is not a path"},
        {"no such path", get("/v2/everything"), 404, "no such request"},
        {"another method", "DELETE /v1/board HTTP/1.1\r\nHost: board\r\n\r\n", 405, "DELETE is not a request"},
        {"a chunked body", "POST /v1/players HTTP/1.1\r\nHost: board\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello",
         411, "a body is read only with its length"},
        {"a body past its bound", "POST /v1/players HTTP/1.1\r\nHost: board\r\nContent-Length: 5000\r\n\r\n", 413,
         "the body is larger than 1024 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = ask(server.port(), c.request);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.reason().get<std::string>().rfind(c.reason, 0), 0u) << answer.body;
    }
    // A replay's POST without a length, from a player: the body is empty, and said so.
    httplib::Client http = server.client();
    const std::string token =
        json::parse(http.Post("/v1/players", R"({"name":"Ann"})", "application/json")->body, nullptr, false)
            .value("token", "");
    const json run = json::parse(
        http.Post("/v1/runs", {{"Authorization", "Bearer " + token}}, "", "application/json")->body, nullptr, false);
    const Answer empty = ask(server.port(), "POST /v1/runs/" + std::to_string(run.value("run", 0)) +
                                                "/replay?score=0&state=0000000000000000 HTTP/1.1\r\nHost: board\r\n"
                                                "Authorization: Bearer " +
                                                token + "\r\n\r\n");
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.reason(), "the body is the replay's bytes");
    EXPECT_EQ(server.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardClients, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return std::string(storeName(info.param)); });

}  // namespace

// vortball-server: the world's board of Vortball Academy, which ranks no game it has not played
// again itself.
#include "check/world_data.h"
#include "core/data_folder.h"
#include "core/version.h"
#include "files/user_files.h"
#include "game/rules_fingerprint.h"
#include "server/board_server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

const char* const usage =
    "Usage: vortball-server [OPTION]...\n"
    "Serves the world's board of Vortball Academy over HTTP: players, runs, replays and the board,\n"
    "every game played again before it is ranked.\n"
    "\n"
    "  --listen ADDRESS:PORT   where to listen (default 127.0.0.1:7780; port 0: any free one)\n"
    "  --database URL          postgresql://... for a board several servers share, else an SQLite\n"
    "                          file (default $XDG_DATA_HOME/vortball-server/board.sqlite)\n"
    "  --workers N             games checked at once (default: the processor's cores)\n"
    "  --token-rate N          requests a second per token (default 10)\n"
    "  --address-rate N        requests a second per client address (default 200)\n"
    "  --trusted-proxy ADDRESS[/BITS]\n"
    "                          a proxy in front (repeatable): from it alone, X-Forwarded-For and\n"
    "                          X-Real-IP name the client; from anyone else they are ignored\n"
    "  --max-connections N     connections open at once (default: 4096, or what the system allows)\n"
    "  --max-connections-per-address N\n"
    "                          connections one client address may hold open (default 32)\n"
    "  --header-seconds N      the time for a request's whole header (default 10)\n"
    "  --body-seconds N        the time for a request's whole body (default 20)\n"
    "  --checker PATH          the checker to run (default: vortball-check beside the server, else the\n"
    "                          installed one)\n"
    "  --lease-seconds N       how long a worker holds a game before another may take it (60)\n"
    "  --help, --version\n"
    "\n"
    "SIGTERM and SIGINT stop it: no new requests, what it holds finishes.\n";

// Exit status 2 marks a bad command line, while main returns 1 when the server itself cannot work.
// Since this never returns, a caller may use the value it has just tested, as parse does with
// *range.
[[noreturn]] void usageError(const std::string& what) {
    std::cerr << "vortball-server: " << what << "\n" << usage;
    std::exit(2);
}

// Zero is accepted despite the name, so callers that need at least one wrap the result in
// std::max(1, ...). The two rates do not, and keep a 0 as given.
int positive(const std::string& option, const char* value, int high) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    // Empty text fails on !*value and trailing characters on *end: "12x" stops at the x. A number
    // too big for long comes back as LONG_MAX, which is above high, so errno need not be read.
    if (!*value || *end || n < 0 || n > high) usageError(option + " needs a number from 0 to " + std::to_string(high));
    return static_cast<int>(n);
}

// Overwrites only the settings that are named, so main fills in the defaults first. When an option
// is repeated the last one wins, except --trusted-proxy, which adds a range each time.
void parse(int argc, char** argv, BoardSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::cout << usage;
            std::exit(0);
        }
        if (option == "--version") {
            std::cout << "vortball-server " << vortballVersion << '\n';
            std::exit(0);
        }
        // Every option below takes a value. The last word on the line ends here whether it is
        // known or not, which is why the message names both causes.
        if (i + 1 >= argc) usageError("unknown option or missing value: " + option);
        const char* value = argv[++i];
        if (option == "--listen") {
            const std::string listen = value;
            // The last colon splits the text, because an IPv6 address holds colons itself:
            // "[::1]:7780" gives the host "[::1]" and the port 7780.
            const std::size_t colon = listen.rfind(':');
            if (colon == std::string::npos || colon == 0) usageError("--listen needs ADDRESS:PORT");
            settings.host = listen.substr(0, colon);
            settings.port = positive(option, listen.c_str() + colon + 1, 65535);
        } else if (option == "--database") {
            settings.database = value;
        } else if (option == "--workers") {
            settings.workers = std::max(1, positive(option, value, 256));
        } else if (option == "--token-rate") {
            settings.tokenRate = positive(option, value, 1000000);
        } else if (option == "--address-rate") {
            settings.addressRate = positive(option, value, 1000000);
        } else if (option == "--trusted-proxy") {
            const std::optional<AddressRange> range = parseAddressRange(value);
            if (!range) usageError("--trusted-proxy needs ADDRESS or ADDRESS/BITS");
            settings.http.trustedProxies.push_back(*range);
        } else if (option == "--max-connections") {
            // This may ask for more than the descriptor limit bears; main lowers it again after
            // parsing.
            settings.http.connections = std::max(1, positive(option, value, 1000000));
        } else if (option == "--max-connections-per-address") {
            settings.http.connectionsPerAddress = std::max(1, positive(option, value, 1000000));
        } else if (option == "--header-seconds") {
            settings.http.headerSeconds = std::max(1, positive(option, value, 3600));
        } else if (option == "--body-seconds") {
            settings.http.bodySeconds = std::max(1, positive(option, value, 3600));
        } else if (option == "--lease-seconds") {
            settings.leaseSeconds = std::max(1, positive(option, value, 3600));
        } else if (option == "--checker") {
            settings.checker.path = value;
        } else {
            usageError("unknown option: " + option);
        }
    }
}

// An SQLite file named on the command line is the launch folder's, whatever folder the server
// enters for its data.
std::string databaseFromLaunchFolder(const std::string& url) {
    if (url.rfind("postgres", 0) == 0) return url;
    const std::string path = url.rfind("sqlite://", 0) == 0 ? url.substr(9) : url;
    return std::filesystem::absolute(path).string();
}

// The checker beside the server (a build tree), else where an install puts it.
std::string defaultChecker() {
    // The link names the running program and canonical resolves symbolic links, so the search
    // starts at the real binary whatever the current folder is.
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path beside = here / "vortball-check";
    if (std::filesystem::exists(beside)) return beside.string();
    // The path is tidied as text only; whether a checker exists there is not tested here.
    return (here / VORTBALL_CHECKER_FROM_SERVER).lexically_normal().string();
}

// As many descriptors as the system lets this process have: each connection is one. The
// connections' bound stays below them, with room for the store's, the checkers' and the log's.
int connectionsTheSystemAllows() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 4096;
    // A process may raise its soft limit as far as the hard one without privileges. The limit is
    // read back afterwards, so the sum below rests on what is really in force even if raising it
    // failed.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t room = 256;
    if (files.rlim_cur == RLIM_INFINITY) return 4096;
    // A limit of 1024 gives 768 connections. At 512 or less half is taken instead, so 512 gives
    // 256, and 20 gives 10, which the clamp lifts to 16. A limit of 100000 is cut to 4096.
    return static_cast<int>(
        std::clamp<rlim_t>(files.rlim_cur > room * 2 ? files.rlim_cur - room : files.rlim_cur / 2, 16, 4096));
}

}  // namespace

// The order matters: defaults, then options, then paths made absolute, then the data folder and
// its world, then the signal mask, and only then the server. Returns 0 after serving, and 1 when
// the world cannot be loaded, the store fails or the server does not run.
int main(int argc, char** argv) {
    BoardSettings settings;
    settings.http.connections = connectionsTheSystemAllows();
    // hardware_concurrency may return 0 when the count is unknown; one worker is the least.
    settings.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    settings.database = dataHome() + "/vortball-server/board.sqlite";
    settings.checker.path = defaultChecker();
    // Kept aside because parse may overwrite the setting: with 768 allowed, --max-connections
    // 10000 ends as 768.
    const int allowed = settings.http.connections;
    parse(argc, argv, settings);
    settings.http.connections = std::min(settings.http.connections, allowed);
    settings.database = databaseFromLaunchFolder(settings.database);
    // Like the database's path, this is fixed before enterDataFolder, so that a relative --checker
    // still means the folder the server was launched from.
    settings.checker.path = std::filesystem::absolute(settings.checker.path).string();

    // The rules the board plays: the game's, on the world its data holds.
    enterDataFolder();
    std::string problem;
    const std::optional<RulesWorld> world = loadRulesWorld(defaultMouseSensitivity, problem);
    if (!world) {
        std::cerr << "vortball-server: " << problem << std::endl;
        return 1;
    }
    // screenReplay holds each replay against these two values and refuses one whose version or
    // fingerprint differs.
    settings.rules = BoardRules{rulesFingerprint(*world), vortballVersion};

    // The signals are taken by one thread of their own, which stops the server.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGUSR1);  // the server's own: it ended without a signal
    // New threads inherit this mask, so it is set before the server exists. A thread with SIGTERM
    // unblocked could receive it and end the process at once. The mask also passes through fork
    // and execv to the checker, which Checker::end stops with SIGKILL, a signal that cannot be
    // blocked.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a checker that has died then fails with EPIPE, which writeAll reports as false,
    // instead of killing the whole server.
    signal(SIGPIPE, SIG_IGN);

    try {
        BoardServer server(settings);
        std::thread signals([&] {
            int signal = 0;
            // Takes a single signal. A second SIGTERM while the server finishes stays blocked and
            // does not cut it short.
            sigwait(&stopping, &signal);
            if (signal != SIGUSR1) {
                std::cerr << "vortball-server: " << (signal == SIGTERM ? "SIGTERM" : "SIGINT")
                          << ": finishing what it holds" << std::endl;
            }
            // Also reached through SIGUSR1 once run() has returned, so stop() must bear being
            // called on a server that has already ended.
            server.stop();
        });
        const bool served = server.run();
        // Wakes the signal thread if the server ended without a signal (it could not listen).
        kill(getpid(), SIGUSR1);
        // The thread uses server and stopping by reference, so it must finish before they go, and
        // destroying an unjoined thread would terminate the process. If it had already taken
        // SIGTERM, the SIGUSR1 just stays pending.
        signals.join();
        return served ? 0 : 1;
    } catch (const DatabaseError& e) {
        std::cerr << "vortball-server: the store: " << e.what() << std::endl;
        return 1;
    }
}

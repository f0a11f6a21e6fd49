// The game online, off the frame.
#include "online/world_link.h"

#include "files/user_files.h"
#include "online/world_board.h"
#include "online/world_queue.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The most the board may send: any answer but a replay, and a replay (the board's own bound is
// 162 kB).
constexpr std::size_t answerBytes = std::size_t{64} << 10;
constexpr std::size_t replayBytes = std::size_t{256} << 10;

json parsed(const BoardAnswer& answer) {
    return json::parse(answer.body, nullptr, false);
}

std::int64_t millisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool hexDigits(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A row as the board sends it; none when it is not one.
std::optional<WorldRow> rowOf(const json& row) {
    if (!row.is_object()) return std::nullopt;
    WorldRow shown;
    shown.rank = row.value("rank", std::int64_t{0});
    shown.name = shownText(row.value("name", std::string()), 24);
    shown.score = row.value("score", 0);
    std::string date = row.value("date", std::string());
    std::replace(date.begin(), date.end(), 'T', ' ');
    shown.date = shownText(date.substr(0, 16), 16);
    shown.replay = row.value("replay", std::string());
    shown.state = row.value("state", std::string());
    if (shown.rank <= 0) return std::nullopt;
    return shown;
}

bool passingTrouble(WorldTrouble trouble) {
    return trouble == WorldTrouble::NoNetwork || trouble == WorldTrouble::ServerDown || trouble == WorldTrouble::Slow ||
           trouble == WorldTrouble::BadAnswer || trouble == WorldTrouble::Busy;
}

constexpr const char* noConnectionYet = "World: not sent yet (no connection); it will be";

}  // namespace

std::string worldVerdictLine(const WorldVerdict& verdict) {
    switch (verdict.state) {
        case WorldVerdict::State::None: return "";
        case WorldVerdict::State::Waiting: return noConnectionYet;
        case WorldVerdict::State::Checking: return "World: checking\u2026";
        case WorldVerdict::State::Ranked:
            return "World rank " + std::to_string(verdict.rank) + " of " + std::to_string(verdict.of);
        case WorldVerdict::State::Refused: return verdict.line;
    }
    return "";
}

std::int64_t pageAround(std::int64_t rank, int pageRows) {
    return std::max<std::int64_t>(0, rank - 1 - pageRows / 2);
}

// A thread taking jobs in order, and a tick when one is due.
class WorldLink::Worker {
public:
    // idle: the thread runs at the lowest priority (but is never starved: a replay's check or a
    // page still ends on a machine that is busy throughout); else just below the frame's.
    explicit Worker(std::function<void()> tick = {}, bool idle = false)
        : tick_(std::move(tick)), idle_(idle), thread_([this] { loop(); }) {}
    ~Worker() { stop(); }
    // The request in flight ends at once, the job in hand runs to its end, no other starts.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stopping_.store(true);
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
    // The tick runs once at or after the time; the earliest asked wins.
    void tickAt(Clock::time_point when) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!tickAt_ || when < *tickAt_) tickAt_ = when;
        }
        wake_.notify_all();
    }
    const std::atomic<bool>* stopping() const { return &stopping_; }

private:
    void loop() {
        // Below the frame: on a machine whose cores also draw the picture, the link's work must
        // not take their time from it. Checking a fetched replay plays a whole game: that comes
        // last of all (the menus leave the cores idle anyway).
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), idle_ ? 19 : 10);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!jobs_.empty()) {
                std::function<void()> job = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                job();
                lock.lock();
            } else if (tickAt_ && Clock::now() >= *tickAt_) {
                tickAt_.reset();
                lock.unlock();
                if (tick_) tick_();
                lock.lock();
            } else if (tickAt_) {
                wake_.wait_until(lock, *tickAt_);
            } else {
                wake_.wait(lock);
            }
        }
    }

    std::function<void()> tick_;
    bool idle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::optional<Clock::time_point> tickAt_;
    bool stop_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

WorldLink::WorldLink(WorldSetup setup) : setup_(std::move(setup)) {
    games_ = std::make_unique<Worker>([this] {
        askRun();
        sendQueue();
        pollVerdicts();
    });
    browse_ = std::make_unique<Worker>(std::function<void()>{}, true);
    // At the start: joined, a run asked for ahead, and what waits in the queue sent.
    games_->post([this] {
        askRun();
        sendQueue();
    });
}

WorldLink::~WorldLink() {
    // Both stopped before either goes: a job ending on one may still ask the other.
    games_->stop();
    browse_->stop();
}

std::optional<WorldRun> WorldLink::takeRun() {
    std::optional<WorldRun> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken = run_;
        run_.reset();
    }
    if (taken) wantRun();
    return taken;
}

void WorldLink::wantRun() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (run_ || runAsked_) return;
        runAsked_ = true;
    }
    games_->post([this] { askRun(); });
}

void WorldLink::submit(std::int64_t run, int score, const std::string& state, std::string replay) {
    // Written here, before anything is sent: a game that ends as the program closes is not lost.
    const Queued queued =
        queueGame(setup_.queueFolder, {setup_.url, run, score, state, std::move(replay)}, millisecondsNow());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        WorldVerdict& verdict = verdicts_[run];
        verdict.state = queued.failure.empty() ? WorldVerdict::State::Checking : WorldVerdict::State::Refused;
        verdict.line = queued.failure.empty()
                           ? worldVerdictLine(verdict)
                           : "World: not sent: the game could not be queued in " + queued.path + ": " + queued.failure;
    }
    changed();
    tellVerdict(run);
    if (queued.failure.empty()) games_->post([this] { sendQueue(); });
}

WorldVerdict WorldLink::verdict(std::int64_t run) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = verdicts_.find(run);
    return found == verdicts_.end() ? WorldVerdict{} : found->second;
}

std::string WorldLink::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

WorldTrouble WorldLink::trouble() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return trouble_;
}

BoardClient WorldLink::client(const Worker& worker, std::size_t maxBytes) const {
    BoardClient board(setup_.url, setup_.timeoutSeconds, maxBytes);
    board.stopWhen(worker.stopping());
    return board;
}

std::string WorldLink::token() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return token_;
}

bool WorldLink::closing() const {
    return games_->stopping()->load() || browse_->stopping()->load();
}

void WorldLink::tellVerdict(std::int64_t run) {
    // A game sent as the game closes stays in the queue: its line would say a trouble there is not.
    if (closing()) return;
    std::string line;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const WorldVerdict& verdict = verdicts_[run];
        line = verdict.line.empty() ? worldVerdictLine(verdict) : verdict.line;
        if (line.empty() || verdictsTold_[run] == line) return;
        verdictsTold_[run] = line;
        if (verdict.worldBest) line += " (NEW WORLD BEST!)";
    }
    std::cout << line << std::endl;
}

void WorldLink::tell(const WorldProblem& problem) {
    // A request ended by the game closing is no trouble of the board's.
    if (closing()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        trouble_ = problem.trouble;
        status_ = problem.line;
        // Said once on the console, not at every try.
        if (problem.line == lastTold_) return;
        lastTold_ = problem.line;
    }
    changed();
    std::cout << problem.line << std::endl;
}

bool WorldLink::ensureJoined() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!token_.empty()) return true;
        // A name refused, another version, a player forgotten: only the player can mend it.
        if (trouble_ != WorldTrouble::None && !passingTrouble(trouble_)) return false;
    }
    const BoardClient board = client(*games_, answerBytes);
    if (!versionChecked_) {
        ++inFlight_;
        const WorldProblem version = versionProblemOf(board.get("/healthz"), setup_.version, setup_.rules);
        --inFlight_;
        if (version.trouble != WorldTrouble::None) {
            tell(version);
            return false;
        }
        versionChecked_ = true;
    }
    ++inFlight_;
    const Joined joined = joinBoardAs(board, setup_.name, setup_.nameChosen);
    --inFlight_;
    if (!joined.problem.empty()) {
        tell({joined.trouble, "World: " + joined.problem, false});
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        token_ = joined.token;
        name_ = joined.name;
        trouble_ = WorldTrouble::None;
        status_ = "World: playing as " + shownText(joined.name, 24) + " on " + boardHost(setup_.url);
        lastTold_ = status_;
    }
    changed();
    std::cout << status_ << std::endl;
    return true;
}

void WorldLink::askRun() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        runAsked_ = false;
        if (run_) return;
    }
    if (!ensureJoined()) {
        if (trouble() != WorldTrouble::None && passingTrouble(trouble())) retryLater();
        return;
    }
    const BoardClient board = client(*games_, answerBytes);
    ++inFlight_;
    const BoardAnswer answer = board.post("/v1/runs", "", "application/json", token());
    --inFlight_;
    const WorldProblem problem = problemOf(answer, 201);
    if (problem.trouble != WorldTrouble::None) {
        if (problem.trouble == WorldTrouble::TokenUnknown) {
            forgetToken(setup_.url);
            std::lock_guard<std::mutex> lock(mutex_);
            token_.clear();
        }
        tell(problem);
        if (problem.passing) retryLater();
        return;
    }
    const json body = parsed(answer);
    WorldRun run{body.value("run", std::int64_t{0}), body.value("seed", std::uint64_t{0})};
    if (run.run <= 0) {
        tell({WorldTrouble::BadAnswer, "World: the board's answer made no sense", true});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run_ = run;
        retryDelay_ = 0.0;
    }
    changed();
}

void WorldLink::sendQueue() {
    const std::vector<std::string> paths = queuedGames(setup_.queueFolder);
    if (paths.empty()) return;
    bool joined = ensureJoined();
    const std::string playerToken = token();
    const BoardClient board = client(*games_, answerBytes);
    bool waiting = !joined;
    std::vector<std::int64_t> changedRuns;
    for (const std::string& path : paths) {
        if (waiting) break;
        std::string damaged;
        const std::unique_ptr<QueueClaim> claim = QueueClaim::take(path, damaged);
        if (!damaged.empty()) std::cout << "World: " << damaged << std::endl;
        if (!claim) continue;  // another game is sending it, or has sent it
        const QueuedGame& game = claim->game();
        // Played for another board: it waits for the player to choose that board again.
        if (game.url != setup_.url) continue;
        ++inFlight_;
        const BoardAnswer answer =
            board.post("/v1/runs/" + std::to_string(game.run) + "/replay?score=" + std::to_string(game.score) +
                           "&state=" + game.state,
                       game.replay, "application/octet-stream", playerToken);
        --inFlight_;
        const WorldProblem problem = problemOf(answer, 202);
        if (problem.passing) tell(problem);
        std::lock_guard<std::mutex> lock(mutex_);
        WorldVerdict& verdict = verdicts_[game.run];
        changedRuns.push_back(game.run);
        if (problem.trouble == WorldTrouble::None) {
            claim->sent();
            awaited_[game.run] = parsed(answer).value("submission", std::int64_t{0});
            verdict.state = WorldVerdict::State::Checking;
            verdict.line = worldVerdictLine(verdict);
            retryDelay_ = 0.0;
        } else if (problem.passing || problem.trouble == WorldTrouble::TokenUnknown) {
            // Kept in the queue, in its place: the ones after it wait too.
            verdict.state = WorldVerdict::State::Waiting;
            verdict.line = problem.passing ? worldVerdictLine(verdict) : problem.line;
            waiting = true;
        } else {
            claim->keepAside(problem.line);
            verdict.state = WorldVerdict::State::Refused;
            verdict.line = problem.line;
        }
        changes_.fetch_add(1);
    }
    if (waiting) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [run, verdict] : verdicts_) {
                if (verdict.state == WorldVerdict::State::Checking && !awaited_.count(run)) {
                    verdict.state = WorldVerdict::State::Waiting;
                    verdict.line = worldVerdictLine(verdict);
                    changedRuns.push_back(run);
                }
            }
        }
        changed();
        retryLater();
    }
    for (std::int64_t run : changedRuns) tellVerdict(run);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!awaited_.empty()) games_->tickAt(Clock::now() + std::chrono::milliseconds(250));
}

void WorldLink::retryLater() {
    double delay = 0.0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retryDelay_ =
            retryDelay_ <= 0.0 ? setup_.retrySeconds : std::min(retryDelay_ * 2.0, setup_.longestRetrySeconds);
        delay = retryDelay_;
    }
    games_->tickAt(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay)));
}

void WorldLink::pollVerdicts() {
    std::map<std::int64_t, std::int64_t> awaited;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        awaited = awaited_;
    }
    if (awaited.empty()) return;
    const BoardClient board = client(*games_, answerBytes);
    for (const auto& [run, submission] : awaited) {
        ++inFlight_;
        const BoardAnswer answer = board.get("/v1/submissions/" + std::to_string(submission));
        --inFlight_;
        if (problemOf(answer, 200).trouble != WorldTrouble::None) continue;  // asked again at the next tick
        const json body = parsed(answer);
        const std::string state = body.value("state", std::string());
        if (state != "verified" && state != "refused") continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            WorldVerdict& verdict = verdicts_[run];
            if (state == "verified") {
                verdict.state = WorldVerdict::State::Ranked;
                verdict.rank = body.value("rank", std::int64_t{0});
                verdict.of = body.value("of", std::int64_t{0});
                verdict.worldBest = verdict.rank == 1 && body.value("best", false);
                verdict.line = worldVerdictLine(verdict);
            } else {
                verdict.state = WorldVerdict::State::Refused;
                verdict.line =
                    "World: refused: " + shownText(body.value("reason", std::string("no reason given")), 160);
            }
            awaited_.erase(run);
        }
        tellVerdict(run);
        changed();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!awaited_.empty()) games_->tickAt(Clock::now() + std::chrono::milliseconds(250));
}

void WorldLink::askBoard(std::int64_t after) {
    readBoard(std::max<std::int64_t>(0, after));
}

void WorldLink::askAroundMine() {
    readBoard(std::nullopt);
}

void WorldLink::readBoard(std::optional<std::int64_t> after) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        board_.loading = true;
    }
    changed();
    browse_->post([this, after] {
        const BoardClient board = client(*browse_, replayBytes);
        // The player's own standing, by their token: a machine that has not joined has none, and
        // a name (another player's, when this one's was taken) never makes a row theirs.
        const std::string playerToken = token();
        json standing;
        ++inFlight_;
        if (!playerToken.empty()) {
            const BoardAnswer me = board.get("/v1/me", playerToken);
            if (me.status == 200) standing = parsed(me);
        }
        const bool ranked = standing.is_object() && standing.contains("rank");
        WorldBoardView view;
        // The page asked for, else the one with the player's row in its middle, else the top.
        view.after = after ? *after : ranked ? pageAround(standing.value("rank", std::int64_t{0})) : 0;
        const BoardAnswer page =
            board.get("/v1/board?limit=" + std::to_string(worldPageRows) + "&after=" + std::to_string(view.after));
        --inFlight_;
        const WorldProblem problem = problemOf(page, 200);
        const json rows = parsed(page);
        if (problem.trouble != WorldTrouble::None) {
            view.problem = problem.line;
        } else if (rows.is_object() && rows.contains("rows") && rows["rows"].is_array()) {
            for (const json& row : rows["rows"]) {
                if (std::optional<WorldRow> shown = rowOf(row)) view.rows.push_back(std::move(*shown));
            }
            view.of = rows.value("of", std::int64_t{0});
        } else {
            view.problem = "World: the board's answer made no sense";
        }
        if (ranked) {
            view.mine = rowOf(standing);
            if (view.mine) view.mine->mine = true;
            view.of = standing.value("of", view.of);
        }
        // A row is the player's when it is their best game: the same replay, whatever its rank
        // when the page was read.
        for (WorldRow& row : view.rows) row.mine = view.mine && !row.replay.empty() && row.replay == view.mine->replay;
        if (view.of == 0 && !view.rows.empty()) view.of = view.rows.back().rank;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            view.page = board_.page + 1;
            board_ = std::move(view);
        }
        changed();
    });
}

WorldBoardView WorldLink::board() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return board_;
}

void WorldLink::fetchReplay(const WorldRow& row) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replay_ = WorldReplay{WorldReplay::State::Loading, row.replay, "", ""};
    }
    changed();
    browse_->post([this, row] {
        WorldReplay fetched{WorldReplay::State::Refused, row.replay, "", ""};
        // The digest names a file in the cache: nothing else may.
        if (!hexDigits(row.replay, 64) || !hexDigits(row.state, 16)) {
            fetched.problem = "World: the board's row names no replay";
        } else {
            const std::string cached = setup_.cacheFolder + "/" + row.replay + ".vbreplay";
            FileRead read = readFileWithin(cached, replayBytes);
            std::string bytes = read.problem.empty() ? read.bytes : std::string();
            const bool fromCache = !bytes.empty();
            if (!fromCache) {
                const BoardClient board = client(*browse_, replayBytes);
                ++inFlight_;
                const BoardAnswer answer = board.get("/v1/replays/" + row.replay);
                --inFlight_;
                if (answer.status == 200) {
                    bytes = answer.body;
                } else {
                    fetched.problem = problemOf(answer, 200).line;
                }
            }
            if (!bytes.empty()) {
                const std::string why = setup_.checkReplay ? setup_.checkReplay(bytes, row.score, row.state) : "";
                if (why.empty()) {
                    fetched.state = WorldReplay::State::Ready;
                    fetched.replay = bytes;
                    if (!fromCache && makeFolders(setup_.cacheFolder).empty()) writeFileAtomically(cached, bytes);
                } else {
                    fetched.problem = "World: the replay was refused: " + why;
                    // A damaged copy in the cache is kept aside, and fetched again next time.
                    if (fromCache) keepDamagedAside(cached);
                }
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (replay_.sha == fetched.sha) replay_ = fetched;
        }
        if (!fetched.problem.empty()) std::cout << fetched.problem << std::endl;
        changed();
    });
}

WorldReplay WorldLink::replay() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return replay_;
}

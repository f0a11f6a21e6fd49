// Games played one after another, their replays and the store.
#include "app/played_games.h"

#include "app/game_sound.h"
#include "app/ghost_look.h"
#include "app/pad_source.h"
#include "app/trace.h"
#include "app/world.h"
#include "online/world_queue.h"
#include "core/launch_options.h"
#include "core/data_folder.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"
#include "files/user_files.h"
#include "input/flight_controls.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// The console line of a game's end: "Game 2 over: score 5".
std::string gameOverLine(int gameNumber, int score) {
    return "Game " + std::to_string(gameNumber) + " over: score " + std::to_string(score);
}

}  // namespace

// The recorder takes its mouse sensitivity from the session's own world, so session must be
// declared before recorder in the class: members are built in that order.
PlayedGames::Game::Game(const RulesWorld& start, std::uint64_t seed, int number, std::uint64_t rules,
                        const std::string& level)
    : session(start, seed),
      number(number),
      recorder(seed, stepsPerSecond, session.world().camera.mouseSensitivity, rules, level) {
    // The local start time is fixed here, because keepReplay passes it on for the replay's file
    // name when the game ends.
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &startTime);
}

// The store may be null: the game then plays without kept scores, and each use of store_ has to
// test it first.
PlayedGames::PlayedGames(World& world, std::unique_ptr<ScoreStore> store)
    : world_(world), rules_(rulesFingerprint(world.rules)), store_(std::move(store)) {}

PlayedGames::~PlayedGames() = default;

// A null link means offline, so link_ is tested before each use. A ranked game remembers its
// board's address itself and survives a change of link.
void PlayedGames::goOnline(std::unique_ptr<WorldLink> link) {
    link_.reset();  // the board before, if any, first
    link_ = std::move(link);
}

// Levels are compared by address, so the level must be the object the world's list holds, not a
// copy. On failure rules_ stays as it was and the caller gets false.
bool PlayedGames::useLevel(const KnownLevel& level) {
    if (&level == world_.level) return true;
    std::string problem;
    // The leading :: picks the free function, which this method's name would otherwise hide.
    if (!::useLevel(world_, level, problem)) {
        std::cerr << problem << std::endl;
        return false;
    }
    // The fingerprint follows the rules just loaded; a ghost's replay is checked against it.
    rules_ = rulesFingerprint(world_.rules);
    if (traceEnabled()) std::cerr << "trace level " << level.level.name << std::endl;
    return true;
}

const KnownLevel& PlayedGames::level() const {
    return *world_.level;
}

// The level comes from the world, not from the game, so the answer holds only while the world
// still has the level this game was started on.
LevelResult PlayedGames::result() const {
    const GameState& game = state();
    return resultOf(level().level, game.score, game.finishedAtStep);
}

// Fields that do not apply keep their defaults: Classic gets an empty overlay, an untimed level no
// goals to finish, and only rings scored in order name a next ring.
LevelOverlay levelOverlayOf(const Level& level, const GameSession& game) {
    LevelOverlay overlay;
    if (level.name == classicLevelName) return overlay;
    overlay.name = level.name;
    overlay.lesson = level.lesson;
    // Read at the start, then gone: whole for four seconds, fading over the fifth.
    overlay.lessonAlpha = static_cast<float>(std::clamp(5.0 - game.time(), 0.0, 1.0));
    if (level.timed()) overlay.goalsToFinish = level.rules.goalsToFinish;
    if (level.rules.scoring == Scoring::InOrder) overlay.nextRing = game.state().nextRing;
    const LevelResult result = resultOf(level, game.state().score, game.state().finishedAtStep);
    if (result.seconds) overlay.seconds = *result.seconds;
    return overlay;
}

LevelOverlay PlayedGames::levelOverlay() const {
    if (!current_) return {};
    return levelOverlayOf(level().level, current_->session);
}

// The result is kept by level name, an empty one included, so authorResult runs once for each name
// however often a medal is asked for.
std::optional<LevelResult> PlayedGames::author(const KnownLevel& level) {
    const auto found = authors_.find(level.level.name);
    if (found != authors_.end()) return found->second;
    return authors_[level.level.name] = authorResult(world_.levels, level);
}

std::vector<LevelProgress> PlayedGames::progress() {
    // Read again once a game has been kept since.
    if (!progressRead_ && store_) {
        progress_ = store_->progress();
        // A failed read leaves the flag down, so the next call tries the store again. endCurrent
        // lowers it too, to bring in the new game's medal.
        progressRead_ = !store_->readFailed();
    }
    return progress_;
}

// Levels outside the course are open, and so is the first lesson. Any other needs a medal on the
// lesson just before it: the third opens with a medal on the second, whatever the first has. A
// course level absent from the list stays locked.
bool PlayedGames::unlocked(const KnownLevel& level) {
    if (level.origin != KnownLevel::Origin::Course) return true;
    const std::vector<const KnownLevel*> course = world_.levels.course();
    if (!course.empty() && course.front() == &level) return true;
    const std::vector<LevelProgress> kept = progress();
    for (std::size_t i = 1; i < course.size(); ++i) {
        if (course[i] != &level) continue;
        const std::string& before = course[i - 1]->level.name;
        return std::any_of(kept.begin(), kept.end(),
                           [&](const LevelProgress& p) { return p.level == before && p.medal > 0; });
    }
    return false;
}

const KnownLevel* PlayedGames::nextLesson(const KnownLevel& level) const {
    const std::vector<const KnownLevel*> course = world_.levels.course();
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty course. The last
    // lesson, or a level outside the course, gives null.
    for (std::size_t i = 0; i + 1 < course.size(); ++i) {
        if (course[i] == &level) return course[i + 1];
    }
    return nullptr;
}

// The order matters: the old game is ended before emplace destroys it, the run is settled before
// the seed is chosen, and rules_ is fresh before the recorder and the ghost use it.
void PlayedGames::startNew(const std::shared_ptr<const Replay>& race) {
    // A game still going is kept as left early, as Escape and Restart keep it.
    if (current_ && !current_->kept) endCurrent();
    const int number = current_ ? current_->number + 1 : 1;
    // The result is dropped on purpose: input gathered before the start must not reach the new
    // game's first step.
    controls_.take();
    // A run in hand makes the game ranked; without one it is a local game, started just the same.
    // The world's board ranks Classic's games.
    const bool classic = level().level.name == classicLevelName;
    // A run already held in ranked_ is used before another is taken. The board's address is stored
    // with it, so the result goes back to the board that gave the run.
    if (!ranked_ && link_ && classic) {
        if (const std::optional<WorldRun> run = link_->takeRun()) ranked_ = RankedGame{*run, link_->setup().url};
    }
    if (!classic) ranked_.reset();
    rules_ = rulesFingerprint(world_.rules);
    // A ranked game must play from its run's seed; a local one draws its own.
    current_.emplace(world_.rules, ranked_ ? ranked_->run.seed : freshSeed(), number, rules_, level().level.name);
    current_->ranked = std::move(ranked_);
    // Moving from an optional leaves it engaged. Without this reset the next startNew would find a
    // run here and skip taking a new one.
    ranked_.reset();
    if (traceEnabled() && current_->ranked) std::cerr << "trace ranked run " << current_->ranked->run.run << std::endl;
    startGhost(race);
    padBefore_ = PadState{};
    controls_.setLookScale(1.0f);
    showGame(current_->session, world_);
    scores_ = GameOverScores{};
}

// Needs a started game: current_ is not tested. Steps come from the frame's time through the
// game's clock, so the input function may run several times in a frame or not at all.
PlayedFrame PlayedGames::playFrame(PadSource* pad, double frameSeconds) {
    Game& game = *current_;
    PlayedFrame frame;
    frame.timeLeftBefore = game.session.state().timeLeft;
    // Recorded until the game is kept: a replay ends where its game ended.
    runFrameSteps(
        game.session, game.clock, frameSeconds,
        [&] {
            // The pad is added before the step is recorded, so the replay holds the mouse, keys
            // and pad as one input and needs no pad to play back.
            StepInput input = controls_.take();
            if (pad) addPad(*pad, game, input);
            if (!game.kept) game.recorder.add(input);
            // In lockstep: the ghost's step goes with the player's.
            if (ghost_) ghost_->step();
            return input;
        },
        frame.events);
    // Hiding the ghost empties only what is drawn; it goes on stepping, so it is in the right
    // place when shown again.
    world_.ghost = ghost_ && ghostShown_ ? ghostInstances(*ghost_) : std::vector<GhostInstance>{};
    if (ghost_) frame.ghostGoals = ghost_->takeGoalPlaces();
    return frame;
}

void PlayedGames::addPad(PadSource& pad, const Game& game, StepInput& input) {
    // The pad as this step sees it: a real pad as read this frame, a script by the step.
    const PadState now = pad.read(game.session.steps()).value_or(PadState{});
    addPadToStep(now, padBefore_, padSettings(launchOptions), game.session.world().camera.mouseSensitivity, input);
}

// Gives the path written, or an empty string when saving failed. The game is then still kept,
// without a replay, and startGhost takes an empty path as nothing to race.
std::string PlayedGames::keepReplay(const Game& game) const {
    // --record names the first game's file; the games after it go to the replay folder.
    // The replay folder's names are claimed as the file is written: a second game ending in the
    // same second with the same score gets the next one.
    const int score = game.session.state().score;
    NewFile saved;
    if (!launchOptions.recordPath.empty() && game.number == 1) {
        saved.path = fromLaunchDirectory(launchOptions.recordPath);
        saved.failure = saveReplay(game.recorder.replay(), saved.path);
    } else {
        saved = saveNewReplay(game.recorder.replay(), gameDataFolder() + "/replays", game.startTime, score);
    }
    const std::string& path = saved.path;
    const std::string& failure = saved.failure;
    if (!failure.empty()) {
        std::cerr << "ERROR::REPLAY:: could not save \"" << path << "\": " << failure << std::endl;
        return "";
    }
    if (traceEnabled()) {
        std::cerr << traceReplayLine({score, hashText(game.session.stateHash()), game.session.steps(), path}) << '\n';
    }
    return path;
}

// Ends a game once: a second call finds kept set and returns. The replay is saved first because
// its path goes into the stored record, and the standing is worked out after the store has had the
// game.
void PlayedGames::endCurrent() {
    if (!current_ || current_->kept) return;
    Game& game = *current_;
    // Set before anything else, which also stops playFrame from recording further steps.
    game.kept = true;
    KeptGame kept;
    const GameState& state = game.session.state();
    const Level& level = this->level().level;
    kept.replayPath = keepReplay(game);
    kept.score = state.score;
    kept.endedAt = localDateTime();
    kept.ranOut = state.gameOver;
    // Capped at the level's limit, since the session's clock may have passed it: with a limit of
    // 60, a time of 60.5 is kept as 60.
    kept.secondsPlayed = std::min(game.session.time(), level.rules.timeLimit);
    kept.level = level.name;
    kept.timed = level.timed();
    kept.finishSteps = state.finishedAtStep;
    // Classic has no medals; a lesson's come from its thresholds and its author's game.
    if (level.name != classicLevelName && state.gameOver) {
        kept.medal = static_cast<int>(medalFor(level, result(), author(this->level())));
    }
    std::cout << gameOverLine(game.number, state.score) << std::endl;
    // A lesson's medal, as its game-over screen says it.
    if (level.name != classicLevelName && state.gameOver) {
        std::cout << level.name << ": " << medalLine(level, result(), author(this->level())) << std::endl;
    }
    // Without a store, written is false and the game gets no id, but its scores are still shown.
    const bool written = store_ && store_->add(kept);
    progressRead_ = false;
    if (written) kept.id = store_->lastId();
    scores_ = gameOverScoresOf(standingOf(store_.get(), kept, written, gameOverRows));
    if (game.ranked) submitRanked(game);
    // The next game's run is asked for while this one ends.
    if (link_) link_->wantRun();
}

// Only for a game with a run; endCurrent tests that first.
void PlayedGames::submitRanked(const Game& game) {
    const std::string replay = encodeReplay(game.recorder.replay());
    const int score = game.session.state().score;
    const std::string state = hashText(game.session.stateHash());
    // A run means something only to the board that issued it, so the link is used only if its
    // address matches.
    if (link_ && link_->setup().url == game.ranked->url) {
        link_->submit(game.ranked->run.run, score, state, replay);
        return;
    }
    // Gone offline, or to another board, meanwhile: it waits in the queue for its board.
    const Queued queued = queueGame(worldQueueFolder(), {game.ranked->url, game.ranked->run.run, score, state, replay},
                                    static_cast<std::int64_t>(std::time(nullptr)) * 1000);
    std::cout << (queued.failure.empty() ? worldVerdictLine({WorldVerdict::State::Waiting, 0, 0, false, ""})
                                         : "World: not sent: the game could not be queued: " + queued.failure)
              << std::endl;
}

void PlayedGames::startGhost(const std::shared_ptr<const Replay>& race) {
    // The old ghost goes first, so each early return below leaves the game with none.
    ghost_.reset();
    world_.ghost.clear();
    std::optional<Replay> replay;
    // Copied, because the race is shared and read-only while the ghost takes over a replay of its
    // own.
    if (race) replay = *race;
    std::string from = "the race";
    if (!replay && launchOptions.ghost && store_) {
        const std::optional<KeptGame> best = store_->best({level().level.name, level().level.timed()});
        // No best game, or one whose replay was not saved, is no error and is passed over
        // silently.
        if (!best || best->replayPath.empty()) return;
        from = best->replayPath;
        // Checked against rules_, which startNew has just renewed: a replay made under other rules
        // would not play out the same.
        ReplayReading reading = readPlayableReplay(best->replayPath, rules_);
        if (!reading.replay) {
            // Refused, said once: the game plays without it.
            std::cerr << replayProblemLine(best->replayPath, reading.problem) << "; no ghost this game" << std::endl;
            return;
        }
        replay = std::move(reading.replay);
    }
    if (!replay) return;
    ghost_ = std::make_unique<Ghost>(world_.rules, std::move(*replay));
    if (traceEnabled()) std::cerr << "trace ghost from " << from << std::endl;
}

void PlayedGames::ghostOverlay(ModeOverlay& overlay) const {
    if (!ghost_ || !ghostShown_) return;
    overlay.ghostScore = ghost_->score();
    overlay.ghostEnded = ghost_->ended();
}

void PlayedGames::followSensitivity() {
    if (current_) {
        // The game's own sensitivity is fixed, as the replay records it, so a changed setting
        // scales the look instead: 0.2 in a game started at 0.1 gives a scale of 2.
        controls_.setLookScale(launchOptions.mouseSensitivity / current_->session.world().camera.mouseSensitivity);
    }
}

void PlayedGames::show() {
    if (current_) showGame(current_->session, world_);
    world_.ghost = ghost_ && ghostShown_ ? ghostInstances(*ghost_) : std::vector<GhostInstance>{};
}

// Built afresh on a copy at each call, so the world's verdict can change while the game-over
// screen is up.
GameOverScores PlayedGames::scores() {
    GameOverScores shown = scores_;
    shown.playAgain = true;
    const KnownLevel& played = level();
    if (current_ && played.level.name != classicLevelName && current_->session.state().gameOver) {
        const std::optional<LevelResult> authors = author(played);
        shown.medal = medalLine(played.level, result(), authors);
        shown.medalKind = static_cast<int>(medalFor(played.level, result(), authors));
    }
    if (current_ && current_->kept && current_->ranked) {
        // With no link, or one to another board, the game is shown as waiting, which matches
        // submitRanked having queued it.
        const WorldVerdict verdict = link_ && link_->setup().url == current_->ranked->url
                                         ? link_->verdict(current_->ranked->run.run)
                                         : WorldVerdict{WorldVerdict::State::Waiting, 0, 0, false, ""};
        shown.world = verdict.line.empty() ? worldVerdictLine(verdict) : verdict.line;
        shown.worldBest = verdict.worldBest;
    }
    return shown;
}

void PlayedGames::flush() {
    if (!store_ || store_->waiting() == 0) return;
    store_->setBusyTimeout(10000);
    // Counted before the attempt, so the message tells how many games were at stake.
    const std::size_t waiting = store_->waiting();
    if (!store_->flush()) {
        const bool busy = store_->trouble() == ScoreStore::Trouble::Busy;
        std::cerr << "Scores: " << waiting << " game(s) could not be kept: " << store_->path()
                  << (busy ? " stayed in use by another game" : ": " + store_->troubleText()) << std::endl;
    }
}

PadSettings padSettings(const LaunchOptions& options) {
    // Filled by position, so the order must match the fields of PadSettings.
    return {options.padDeadZone, options.padCurve, options.padLookSpeed, options.padInvertLook};
}

void addPadToStep(const PadState& now, PadState& before, const PadSettings& settings, float sensitivity,
                  StepInput& input) {
    // Compared with the step before, so before may be overwritten only after this call.
    const PadFlight flight = padFlight(now, before, settings);
    before = now;
    // Only ever set, so a shot already in the input from the mouse is not lost when the pad's
    // trigger is idle.
    if (flight.shoot) input.shoot = true;
    input.thrust = flight.thrust;
    // Degrees a second, as the game's rules turn them with the sensitivity it records.
    input.lookX += lookUnits(flight.yawPerSecond, stepSeconds, sensitivity);
    input.lookY += lookUnits(flight.pitchPerSecond, stepSeconds, sensitivity);
}

std::unique_ptr<ScoreStore> openScoreStore() {
    // Two lists: notes are printed whatever the settings, while the report goes to the trace.
    std::vector<std::string> notes, report;
    std::unique_ptr<ScoreStore> store =
        ScoreStore::open(scoreStorePath(), notes, 1500, ScoreStore::Access::ReadWrite, &report);
    for (const std::string& note : notes) std::cerr << note << '\n';
    traceStoreReport(report);
    std::cerr << std::flush;
    return store;
}

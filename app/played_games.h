// The games the player plays one after another in the window: the current one, its replay
// recorded as it runs and written once at its end, and the store every game is kept in.
#pragma once

#include "app/hud.h"
#include "check/level_library.h"
#include "core/launch_options.h"
#include "files/score_store.h"
#include "game/ghost.h"
#include "game/replay_recorder.h"
#include "game/simulation.h"
#include "input/flight_controls.h"
#include "input/gamepad.h"
#include "online/world_board.h"
#include "online/world_link.h"

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

class PadSource;
struct World;

// What one frame of the player's game did: its steps' events, the time left before them, and
// where the ghost scored meanwhile (for its soft cue).
struct PlayedFrame {
    GameEvents events;
    double timeLeftBefore = 0.0;
    std::vector<glm::vec3> ghostGoals;
};

class PlayedGames {
public:
    // store: none when scores are not kept this time.
    PlayedGames(World& world, std::unique_ptr<ScoreStore> store);
    ~PlayedGames();
    PlayedGames(const PlayedGames&) = delete;
    PlayedGames& operator=(const PlayedGames&) = delete;

    // A new game in the window: the world as set up, a new countdown, seed and replay, racing
    // the given game's ghost (else the best kept game's, when ghosts are on); the scene shows it
    // at once. Fireworks in the air fly on; input gathered for the last game is dropped.
    void startNew(const std::shared_ptr<const Replay>& race = nullptr);
    // One frame of the current game: the frame's steps, each with the controls' input and the
    // pad's (none without one), recorded, the ghost in lockstep; what hears them is the caller's.
    PlayedFrame playFrame(PadSource* pad, double frameSeconds);
    // The current game's end, once: its replay written, its console line, and the game kept
    // with the replay's path (a game whose countdown had not run out was left early).
    void endCurrent();
    // What the game-over screen shows under the result: Enter, and the table once the game is kept.
    GameOverScores scores();
    // The current game's replay as recorded so far (all of it once the game is kept).
    Replay currentReplay() const { return current_->recorder.replay(); }
    // The scene shows the current game again (after a replay was watched over it).
    void show();
    // The mouse turns the current game's view at the launch options' sensitivity from now on.
    void followSensitivity();
    // G: the ghost hidden or shown (it runs on either way, so it comes back in step).
    void toggleGhost() { ghostShown_ = !ghostShown_; }
    bool hasGhost() const { return ghost_ != nullptr; }
    // What the HUD shows of the ghost: its score and whether its game is over.
    void ghostOverlay(ModeOverlay& overlay) const;
    // The steps the current game has run.
    long steps() const { return current_ ? current_->session.steps() : 0; }
    // The current game's state; a new game's before the first.
    const GameState& state() const { return current_ ? current_->session.state() : noGame_; }
    // The current game (there is one once the first has started).
    const GameSession& session() const { return current_->session; }
    // What the player's look, clicks, keys and F6 gather for the current game's next step.
    FlightControls& controls() { return controls_; }
    // The fingerprint of the rules the current level's games are played under.
    std::uint64_t rules() const { return rules_; }

    // The level the next games are played on: its world and stage from now on (the game played
    // now is kept as left early when a new one starts). False, said on the console, when its
    // pieces cannot be read: the level played before stays.
    bool useLevel(const KnownLevel& level);
    const KnownLevel& level() const;
    // The current game's result on its level.
    LevelResult result() const;
    // What the current game's level puts on the overlay: its name, its lesson for the first
    // seconds of the game, how it counts.
    LevelOverlay levelOverlay() const;
    // A level's author's result (worked out once), none when it has no author's replay that
    // reaches its gold.
    std::optional<LevelResult> author(const KnownLevel& level);
    // Each level's progress as the store keeps it; none without a store.
    std::vector<LevelProgress> progress();
    // Whether a level may be played: Classic, the player's own, and every lesson whose lesson
    // before it earned a medal (the first always).
    bool unlocked(const KnownLevel& level);
    // The lesson after the level in the course, or null.
    const KnownLevel* nextLesson(const KnownLevel& level) const;
    // The store, or null when scores are not kept this time.
    ScoreStore* store() const { return store_.get(); }
    // The next game is played for the world's board, under the run's seed (asked for before the
    // window opened); at its end its replay goes into the queue for the board.
    void playRanked(const WorldGame& ranked) { ranked_ = RankedGame{{ranked.run, ranked.seed}, ranked.url}; }
    // Online: from now on a game that starts with a run in hand is played for the board, and the
    // board can be read; offline: neither (the queue waits for the next time).
    void goOnline(std::unique_ptr<WorldLink> link);
    void goOffline() { link_.reset(); }
    WorldLink* world() const { return link_.get(); }
    // The current game is played for the world's board.
    bool ranked() const { return current_ && current_->ranked.has_value(); }
    // At the program's end: games that waited for another game's write get a longer wait.
    void flush();

private:
    struct RankedGame {
        WorldRun run;
        std::string url;  // the board it is played for
    };
    struct Game {
        Game(const RulesWorld& start, std::uint64_t seed, int number, std::uint64_t rules, const std::string& level);
        GameSession session;
        StepClock clock;
        int number;  // the games of this run, counted from 1
        ReplayRecorder recorder;
        std::tm startTime{};
        bool kept = false;
        std::optional<RankedGame> ranked;  // played for the world's board
    };

    // Writes the game's replay; returns its path, or an empty one when it could not be written.
    std::string keepReplay(const Game& game) const;
    // A ranked game's replay into the queue for its board.
    void submitRanked(const Game& game);
    // The pad's part of a step's input: the shot, the thrust and the look.
    void addPad(PadSource& pad, const Game& game, StepInput& input);

    // The ghost of the new game: the race chosen, or the best kept game's when ghosts are on.
    void startGhost(const std::shared_ptr<const Replay>& race);

    World& world_;
    std::uint64_t rules_;
    FlightControls controls_;
    std::optional<Game> current_;
    GameState noGame_;
    std::unique_ptr<Ghost> ghost_;
    bool ghostShown_ = true;
    PadState padBefore_;  // the pad as the last step saw it
    std::unique_ptr<ScoreStore> store_;
    GameOverScores scores_;
    std::optional<RankedGame> ranked_;  // the next game's run, asked for before the window opened
    std::unique_ptr<WorldLink> link_;   // online: the world's board
    std::map<std::string, std::optional<LevelResult>> authors_;  // worked out once a level
    std::vector<LevelProgress> progress_;                        // as the store last gave it
    bool progressRead_ = false;
};

// What a level puts on the overlay for a game of it (nothing for Classic).
LevelOverlay levelOverlayOf(const Level& level, const GameSession& game);

// The pad's look stick as the launch options set it.
PadSettings padSettings(const LaunchOptions& options);
// The pad's part of one step's input, what the rules see and the replay keeps: the shot (the
// trigger or A since the step before, whose state before keeps), the thrust and the look in the
// cursor units of the game's mouse sensitivity.
void addPadToStep(const PadState& now, PadState& before, const PadSettings& settings, float sensitivity,
                  StepInput& input);

// The store for the games of this run; what was done about a damaged or unusable one is said
// once, on standard error.
std::unique_ptr<ScoreStore> openScoreStore();

// Watching a replay: the recorded game stepped by its own input, seed and sensitivity, heard and
// shown like a game, with its controls along the bottom: play and hold (Space), speed from 1/4
// to 4 times (Up and Down), back to the start (Home), and a time bar to seek with the mouse or
// the arrow keys (5 s a press). Seeking runs the steps again from the start. At the game's end
// it holds, the world and the countdown standing where the game ended. The viewer's F6 is a
// firework of its own that leaves the replayed game's random sequence untouched.
#include "game/fireworks.h"
#include "game/ghost.h"
#include "app/event_listeners.h"
#include "app/game.h"
#include "app/game_sound.h"
#include "app/ghost_look.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "game/random.h"
#include "game/replay_playback.h"
#include "game/rules_fingerprint.h"
#include "app/trace.h"
#include "app/window_input.h"
#include "app/world.h"
#include "core/launch_options.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cfloat>
#include <iostream>
#include <memory>

namespace {

class Watching : public Mode {
public:
    Watching() : viewerRandom_(freshSeed()) {}

    ModeId id() const override { return ModeId::Replay; }
    // Held, the world stands still and is drawn only when something changes.
    bool still() const override { return playback_ && !playback_->playing(); }

    // The game the change carries, on its level's stage (the level played before comes back
    // when the replay is left).
    void enter(ModeContext& context, const ModeChange& change) override {
        World& world = *context.world;
        before_ = world.level;
        const KnownLevel* watched = world.levels.find(change.game->level);
        std::string problem;
        if (watched && watched != world.level && !useLevel(world, *watched, problem)) std::cerr << problem << std::endl;
        playback_ = std::make_unique<ReplayPlayback>(context.world->rules, *change.game);
        startGhost(context);
        // Watched over a game (from a menu), the replay has the sound to itself until it ends.
        if (context.modes.below()) context.sound->newGame();
        uncover(context);
        showGame(playback_->session(), *context.world);
    }

    void uncover(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        context.sound->resumeAll();
        context.requestRedraw();
        context.menus->wantFrames();
    }

    void leave(ModeContext& context) override {
        playback_.reset();
        ghost_.reset();
        context.world->ghost.clear();
        context.sound->newGame();
        std::string problem;
        if (before_ && before_ != context.world->level && !useLevel(*context.world, *before_, problem)) {
            std::cerr << problem << std::endl;
        }
        // The game the replay was watched over is in the scene again.
        if (context.games) context.games->show();
    }

    void restart(ModeContext& context) override { seek(context, 0); }

    void update(ModeContext& context, const FrameTiming& timing) override {
        GameEvents events;
        const double timeLeftBefore = playback_->state().timeLeft;
        playback_->advance(timing.deltaTime, events, [this] {
            if (ghost_) ghost_->step();
        });
        // Held at the game's end: the still picture is drawn once more, as it stands now.
        if (!playback_->playing()) {
            context.requestRedraw();
            context.menus->wantFrames();
        }
        if (ghost_) {
            context.world->ghost = ghostShown_ ? ghostInstances(*ghost_) : std::vector<GhostInstance>{};
            context.sound->ghostGoals(ghost_->takeGoalPlaces(), playback_->session().time());
        }
        hearSteps(context, playback_->session(), events, timeLeftBefore, viewerFireworks_);
        viewerFireworks_.clear();
        traceSteps(context, events, timing.frameStart, playback_->state());
    }

    bool draw(ModeContext& context, float deltaTime) override {
        if (still()) return drawMenuOverStillWorld(context, overlay(context), 0.0f, [&] { drawControls(context); });
        drawWorld(context, deltaTime, overlay(context));
        drawMenuOverWorld(context, [&] { drawControls(context); });
        return true;
    }

    const GameState* shownGame(const ModeContext& /*context*/) const override { return &playback_->state(); }
    ModeOverlay overlay(const ModeContext& context) const override {
        ModeOverlay shown;
        shown.game = shownGame(context);
        if (ghost_ && ghostShown_) {
            shown.ghostScore = ghost_->score();
            shown.ghostEnded = ghost_->ended();
        }
        return shown;
    }

    void ghost(ModeContext& context) override {
        ghostShown_ = !ghostShown_;
        if (!ghostShown_) context.world->ghost.clear();
        context.requestRedraw();
    }

    bool key(ModeContext& context, int key, int /*scancode*/, int action, int /*mods*/) override {
        if (action != GLFW_PRESS && action != GLFW_REPEAT) return false;
        switch (key) {
            case GLFW_KEY_SPACE: playback_->setPlaying(!playback_->playing()); break;
            case GLFW_KEY_UP:
            case GLFW_KEY_KP_ADD:
            case GLFW_KEY_EQUAL: playback_->faster(); break;
            case GLFW_KEY_DOWN:
            case GLFW_KEY_KP_SUBTRACT:
            case GLFW_KEY_MINUS: playback_->slower(); break;
            case GLFW_KEY_LEFT: seek(context, seekTarget(playback_->step(), playback_->lastStep(), -1)); break;
            case GLFW_KEY_RIGHT: seek(context, seekTarget(playback_->step(), playback_->lastStep(), 1)); break;
            case GLFW_KEY_HOME: seek(context, 0); break;
            default: return false;
        }
        context.menus->wantFrames();
        return true;
    }
    void point(ModeContext& context, double /*x*/, double /*y*/) override { context.menus->wantFrames(); }
    // A holds and plays on, the D-pad seeks and changes the speed, B goes back, Start pauses.
    void pad(ModeContext& context, const PadState& now, const PadState& before) override {
        const PadMenu moves = padMenu(now, before);
        if (moves.choose) playback_->setPlaying(!playback_->playing());
        if (moves.left) seek(context, seekTarget(playback_->step(), playback_->lastStep(), -1));
        if (moves.right) seek(context, seekTarget(playback_->step(), playback_->lastStep(), 1));
        if (moves.up) playback_->faster();
        if (moves.down) playback_->slower();
        if (moves.choose || moves.left || moves.right || moves.up || moves.down) context.menus->wantFrames();
        if (moves.back) context.handle(ModeEvent::Back);
        if (moves.pause) context.handle(ModeEvent::Pause);
    }
    void click(ModeContext& context, int button, int action) override { context.menus->mouseButton(button, action, 0); }

    void firework(ModeContext& context) override {
        const FireworkLaunch launch = fireworkLaunch(viewerRandom_.unit());
        launchFirework(*context.world->particles, launch);
        viewerFireworks_.push_back(GameEvent::firework(playback_->session().steps(), launch));
    }

private:
    void seek(ModeContext& context, long step) {
        playback_->seek(step);
        if (ghost_) {
            ghost_->seek(playback_->step());
            context.world->ghost = ghostShown_ ? ghostInstances(*ghost_) : std::vector<GhostInstance>{};
        }
        showGame(playback_->session(), *context.world);
        if (traceEnabled()) {
            std::cerr << "trace seek step=" << playback_->step()
                      << " state=" << hashText(playback_->session().stateHash()) << std::endl;
        }
        context.requestRedraw();
    }

    void drawControls(ModeContext& context) {
        ReplayPlayback& p = *playback_;
        const MenuUi& menus = *context.menus;
        const MenuRect rect = replayBarRect(menus.width(), menus.height());
        menu::beginPanel("replay", rect);
        const double length = static_cast<double>(p.lastStep()) / stepsPerSecond;
        const double now = std::min(static_cast<double>(p.step()) / stepsPerSecond, length);
        menu::text("REPLAY   " + clockText(now) + " / " + clockText(length) + "   " + speedText(p.speed()) +
                   (p.playing() ? "" : "   held"));
        // The time bar: where it is let go of, the game is sought to.
        float fraction = p.lastStep() > 0 ? static_cast<float>(now / length) : 0.0f;
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::SliderFloat("##time", &fraction, 0.0f, 1.0f, "");
        if (ImGui::IsItemDeactivatedAfterEdit()) seek(context, stepAtFraction(fraction, p.lastStep()));
        const float buttons = 7.0f;
        const float width =
            (ImGui::GetContentRegionAvail().x - (buttons - 1.0f) * ImGui::GetStyle().ItemSpacing.x) / buttons;
        const auto button = [&](const char* label) {
            const bool chosen = ImGui::Button(label, ImVec2(width, 0.0f));
            ImGui::SameLine();
            return chosen;
        };
        if (button("|<")) seek(context, 0);
        if (button("-5 s")) seek(context, seekTarget(p.step(), p.lastStep(), -1));
        if (button(p.playing() ? "hold" : "play")) p.setPlaying(!p.playing());
        if (button("+5 s")) seek(context, seekTarget(p.step(), p.lastStep(), 1));
        if (button("slower")) p.slower();
        if (button("faster")) p.faster();
        if (ImGui::Button("back", ImVec2(width, 0.0f))) context.chosen = ModeEvent::Back;
        menu::endPanel();
    }

    // Another kept game beside the one watched: --ghost's, or the best one when ghosts are on
    // (unless it is the one watched).
    void startGhost(ModeContext& context) {
        ghost_.reset();
        context.world->ghost.clear();
        std::string path = launchOptions.ghostPath;
        if (path.empty() || path == "best") {
            if (!launchOptions.ghost && path.empty()) return;
            const Level& level = context.world->level->level;
            const BestReplay best = bestReplay(scoreStorePath(), std::cerr, nullptr, {level.name, level.timed()});
            if (best.path.empty()) return;
            path = best.path;
        }
        ReplayReading reading = readPlayableReplay(path, rulesFingerprint(context.world->rules));
        if (!reading.replay) {
            std::cerr << replayProblemLine(path, reading.problem) << "; no ghost this time" << std::endl;
            return;
        }
        if (reading.replay->seed == playback_->replay().seed) return;  // the game watched itself
        ghost_ = std::make_unique<Ghost>(context.world->rules, std::move(*reading.replay));
        if (traceEnabled()) std::cerr << "trace ghost from " << path << std::endl;
    }

    std::unique_ptr<ReplayPlayback> playback_;
    const KnownLevel* before_ = nullptr;  // the level played when the replay was entered
    std::unique_ptr<Ghost> ghost_;
    bool ghostShown_ = true;
    GameRandom viewerRandom_;
    GameEvents viewerFireworks_;  // heard with the next frame's events
};

}  // namespace

std::unique_ptr<Mode> makeReplayMode() {
    return std::make_unique<Watching>();
}

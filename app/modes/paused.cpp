// The pause menu: over the mode it paused (play, the game over or a replay), which it returns
// to. No steps, no countdown, every sound held; the world stands still and darkened behind the
// menu, drawn again only when it changes, and the loop sleeps until the window system has an
// event.
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/trace.h"
#include "app/window_input.h"
#include "core/clock.h"
#include "app/played_games.h"
#include "input/flight_controls.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <iostream>
#include <vector>

namespace {

struct Item {
    const char* label;
    ModeEvent event;
};

class Paused : public MenuMode {
public:
    ModeId id() const override { return ModeId::Paused; }
    bool still() const override { return true; }

    void enter(ModeContext& context, const ModeChange& /*change*/) override {
        menu::setFocus("pause", 0);
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        context.requestRedraw();
        context.menus->wantFrames();
        context.sound->pauseAll();
        say(true, context.sound->clock());
    }

    void leave(ModeContext& context) override {
        // The free cursor moved while paused: that is no look, and a click that played on no shot.
        if (context.games) {
            context.games->controls().resetLook();
            context.games->controls().dropLookAndShot();
        }
        context.sound->resumeAll();
        say(false, context.sound->clock());
        // The time spent paused is no game time: the next frame's time starts now.
        context.stats.lastFrameTime = GameClock::now();
    }

    // Back from a screen opened here: its world may have moved (a replay), so it is drawn again.
    void uncover(ModeContext& context) override {
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        context.sound->pauseAll();
        context.requestRedraw();
        context.menus->wantFrames();
    }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        return drawMenuOverStillWorld(context, overlay(context), 0.45f, [&] { drawMenu(context); });
    }

    // What the paused mode showed, with "PAUSED" over it.
    ModeOverlay overlay(const ModeContext& context) const override {
        const Mode* paused = context.modes.below();
        ModeOverlay shown = paused ? paused->overlay(context) : ModeOverlay{};
        shown.paused = true;
        return shown;
    }

    void click(ModeContext& context, int button, int action) override {
        // A click on the world around the menu plays on, as a click did before there was one.
        const int items = static_cast<int>(this->items(context).size());
        const auto panel = [items](float width, float height) { return pauseMenuRect(width, height, items); };
        if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS && !pointerOn(context, panel)) {
            context.handle(ModeEvent::Click);
            return;
        }
        MenuMode::click(context, button, action);
    }
    // F6 is the paused mode's: it flies once the game goes on.
    void firework(ModeContext& context) override {
        if (Mode* paused = context.modes.below()) paused->firework(context);
    }

private:
    std::vector<Item> items(const ModeContext& context) const {
        const Mode* paused = context.modes.below();
        std::vector<Item> shown = {{"Resume", ModeEvent::Resume}};
        if (paused && modeInfo(paused->id()).restartable) shown.push_back({"Restart this game", ModeEvent::Restart});
        // A replay covered here cannot be watched from its own kept games again.
        if (!context.modes.inStack(ModeId::Replay) && context.games) {
            shown.push_back({"Kept games", ModeEvent::OpenKeptGames});
        }
        shown.push_back({"Settings", ModeEvent::OpenSettings});
        shown.push_back({"Help", ModeEvent::OpenHelp});
        if (!context.modes.inStack(ModeId::Replay) && context.games) {
            shown.push_back({"Academy", ModeEvent::OpenAcademy});
        }
        shown.push_back({"Quit", ModeEvent::Quit});
        return shown;
    }

    void drawMenu(ModeContext& context) {
        const std::vector<Item> shown = items(context);
        const MenuUi& menus = *context.menus;
        menu::beginPanel("pause", pauseMenuRect(menus.width(), menus.height(), static_cast<int>(shown.size())));
        menu::title("PAUSED");
        menu::centredText("P or a click plays on", true);
        for (const Item& item : shown) {
            if (menu::button(item.label)) context.chosen = item.event;
        }
        menu::endPanel();
    }

    // The trace says when on the sound device's clock the sound was held and let go: what was
    // heard in between is measured against the moment itself, not guessed from frames around it.
    static void say(bool paused, double audioClock) {
        std::cout << (paused ? "Game paused" : "Game resumed") << std::endl;
        if (!traceEnabled()) return;
        char line[64];
        std::snprintf(line, sizeof line, "trace %s audio=%.4f", paused ? "pause" : "resume", audioClock);
        std::cerr << line << std::endl;
    }
};

}  // namespace

std::unique_ptr<Mode> makePausedMode() {
    return std::make_unique<Paused>();
}

// The settings: mouse sensitivity (the view turns as it changes), invert look, volume and sound,
// vsync, full screen, the window's size and the full screen's refresh rate, the pad, the keys,
// and playing online. A change applies at
// once and goes into the settings file, whole or not at all, beside the lines the player wrote.
#include "app/game_sound.h"
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/online_setup.h"
#include "app/played_games.h"
#include "app/settings_change.h"
#include "app/window_input.h"
#include "app/window_mode.h"
#include "app/world.h"
#include "core/clock.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "core/options.h"
#include "menu/menu_ui.h"
#include "scene/camera_math.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The board a player runs on this machine (vortball-server's own address), offered first.
constexpr const char* ownBoard = "http://127.0.0.1:7780";

// How long after a change of sensitivity the view keeps turning to show it.
constexpr double previewSeconds = 2.5;

class Settings : public MenuMode {
public:
    ModeId id() const override { return ModeId::Settings; }
    bool still() const override { return true; }

    void enter(ModeContext& context, const ModeChange& /*change*/) override {
        menu::setFocus("settings", 0);
        status_.clear();
        name_ = boardPlayerName(launchOptions);
        server_ = launchOptions.serverUrl.empty() ? ownBoard : launchOptions.serverUrl;
        previewUntil_ = -1.0;
        context.menus->wantFrames();
    }
    void leave(ModeContext& context) override { context.requestRedraw(); }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        const double now = GameClock::now();
        if (now < previewUntil_) {
            // The world is drawn every frame while the view turns.
            context.requestRedraw();
            context.menus->wantFrames();
            Camera& camera = *context.world->camera;
            const glm::mat4 kept = camera.transform;
            camera.transform = turnYaw(kept, previewSweep(now), launchOptions.mouseSensitivity);
            const bool drawn = drawScreen(context);
            camera.transform = kept;
            return drawn;
        }
        if (previewUntil_ >= 0.0) {
            previewUntil_ = -1.0;
            context.requestRedraw();  // back to the view as it stands
        }
        return drawScreen(context);
    }

private:
    // The turn a steady sweep of the mouse gives: 150 cursor units to either side and back.
    double previewStart_ = 0.0;
    float previewSweep(double now) const { return 150.0f * static_cast<float>(std::sin((now - previewStart_) * 2.0)); }

    bool drawScreen(ModeContext& context) {
        return drawMenuOverStillWorld(context, ModeOverlay{}, 0.55f, [&] { drawItems(context); });
    }

    void changed(ModeContext& context, const char* option) { status_ = applyAndSave(context, *findOption(option)); }

    void drawItems(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        const MenuNav& nav = menus.nav();
        MenuRect rect = screenRect(menus.width(), menus.height());
        menu::beginPanel("settings", rect, true);
        menu::title("Settings");

        bool released = false;
        float sensitivity = launchOptions.mouseSensitivity;
        const bool slid = menu::slider("Mouse sensitivity", sensitivity, 0.01f, 10.0f, "%.2f", released);
        const int steps = ImGui::IsItemFocused() ? (nav.right ? 1 : 0) - (nav.left ? 1 : 0) : 0;
        if (steps != 0) sensitivity = stepSensitivity(sensitivity, steps);
        if (slid || steps != 0) {
            setOption(&LaunchOptions::mouseSensitivity, sensitivity);
            followSensitivity(context);
            if (previewUntil_ < 0.0) previewStart_ = GameClock::now();
            previewUntil_ = GameClock::now() + previewSeconds;
        }
        if (released || steps != 0) changed(context, "--sensitivity");

        if (toggleOption("Invert look", &LaunchOptions::invertLook)) changed(context, "--invert-look");

        int volume = launchOptions.volume;
        const bool moved = menu::sliderInt("Volume", volume, 0, 100, released);
        const int volumeSteps = ImGui::IsItemFocused() ? (nav.right ? 5 : 0) - (nav.left ? 5 : 0) : 0;
        volume = std::clamp(volume + volumeSteps, 0, 100);
        if (moved || volumeSteps != 0) setOption(&LaunchOptions::volume, volume);
        if (released || volumeSteps != 0) changed(context, "--volume");

        bool sound = !launchOptions.mute;
        if (menu::toggle("Sound", sound)) {
            setOption(&LaunchOptions::mute, !sound);
            context.world->switches.muted = !sound;
            changed(context, "--mute");
        }
        if (toggleOption("Vsync", &LaunchOptions::vsync)) {
            glfwSwapInterval(launchOptions.vsync ? 1 : 0);
            changed(context, "--vsync");
        }
        bool fullscreen = glfwGetWindowMonitor(context.window) != nullptr;
        if (menu::toggle("Full screen", fullscreen)) {
            context.switchFullscreen();
            setOption(&LaunchOptions::fullscreen, fullscreen);
            changed(context, "--fullscreen");
        }
        if (chooseWindowSize(menus, nav)) {
            if (!glfwGetWindowMonitor(context.window)) {
                glfwSetWindowSize(context.window, launchOptions.windowWidth, launchOptions.windowHeight);
            }
            status_ = applyAndSaveAll(context, {findOption("--width"), findOption("--height")});
        }
        if (chooseRefreshRate(nav)) changed(context, "--refresh-rate");
        drawGamepad(nav);
        // From the next game on: the one played now keeps its ghost, or its lack of one.
        if (toggleOption("Ghost of the best game", &LaunchOptions::ghost)) {
            status_ = saveChanged({findSetting("play", "ghost")});
        }
        if (menu::button("Keys")) context.chosen = ModeEvent::KeyChoice;
        drawOnline(context);

        if (!status_.empty()) menu::text(status_, true);
        if (menu::button("Back")) context.chosen = ModeEvent::Back;
        menu::endPanel();
    }

    // Online: on or off, the player's name and the board's address, each kept in [online]. Turning
    // it on (or changing either while on) joins the board as that player, in the background; what
    // the board said shows under them.
    void drawOnline(ModeContext& context) {
        ImGui::Spacing();
        menu::text("Online: the world's board", true);
        bool online = launchOptions.online;
        const bool switched = menu::toggle("Play online", online);
        const bool named = menu::textField("Name on the board", name_, 24);
        const bool addressed = menu::textField("Board's address", server_, 200);
        if (!switched && !named && !addressed) {
            drawOnlineStatus(context);
            return;
        }
        setOption(&LaunchOptions::online, online);
        setOption(&LaunchOptions::playerName, name_);
        setOption(&LaunchOptions::serverUrl, server_);
        status_ = saveChanged(
            {findSetting("online", "enabled"), findSetting("online", "name"), findSetting("online", "server")});
        if (!context.games) return;
        if (playsOnline(launchOptions)) {
            context.games->goOnline(std::make_unique<WorldLink>(worldSetupFor(launchOptions, context.world->rules)));
        } else {
            context.games->goOffline();
        }
        drawOnlineStatus(context);
    }

    static void drawOnlineStatus(ModeContext& context) {
        const WorldLink* world = context.games ? context.games->world() : nullptr;
        if (!world) return;
        const std::string status = world->status();
        menu::text(status.empty() ? "World: joining\u2026" : status, true);
    }

    // The pad's look stick: its speed, dead zone, curve and inversion, each kept in [gamepad].
    void drawGamepad(const MenuNav& nav) {
        struct Stick {
            const char* label;
            const char* key;
            float LaunchOptions::*value;
            const char* format;
            float step;
        };
        const Stick sticks[] = {
            {"Gamepad look speed (degrees a second)", "look_speed", &LaunchOptions::padLookSpeed, "%.0f", 10.0f},
            {"Gamepad dead zone", "dead_zone", &LaunchOptions::padDeadZone, "%.2f", 0.05f},
            {"Gamepad response curve", "curve", &LaunchOptions::padCurve, "%.1f", 0.5f}};
        for (const Stick& stick : sticks) {
            const Option& option = *findSetting("gamepad", stick.key);
            bool released = false;
            float value = launchOptions.*stick.value;
            const bool slid = menu::slider(stick.label, value, static_cast<float>(option.low),
                                           static_cast<float>(option.high), stick.format, released);
            const int steps = ImGui::IsItemFocused() ? (nav.right ? 1 : 0) - (nav.left ? 1 : 0) : 0;
            value = std::clamp(value + static_cast<float>(steps) * stick.step, static_cast<float>(option.low),
                               static_cast<float>(option.high));
            if (slid || steps != 0) setOption(stick.value, value);
            if (released || steps != 0) status_ = saveChanged({&option});
        }
        if (toggleOption("Gamepad invert look", &LaunchOptions::padInvertLook)) {
            status_ = saveChanged({findSetting("gamepad", "invert_look")});
        }
    }

    // A size from the list, chosen by a click (the next) or the arrow keys.
    bool chooseWindowSize(const MenuUi& /*menus*/, const MenuNav& nav) {
        const std::string label =
            "Window: " + std::to_string(launchOptions.windowWidth) + " x " + std::to_string(launchOptions.windowHeight);
        const bool clicked = menu::button(label);
        const int step = clicked ? 1 : ImGui::IsItemFocused() ? (nav.right ? 1 : 0) - (nav.left ? 1 : 0) : 0;
        if (step == 0) return false;
        const WindowSize next = nextWindowSize({launchOptions.windowWidth, launchOptions.windowHeight}, step);
        setOption(&LaunchOptions::windowWidth, next.width);
        setOption(&LaunchOptions::windowHeight, next.height);
        return true;
    }

    bool chooseRefreshRate(const MenuNav& nav) {
        const std::string label = "Full screen refresh: " + std::to_string(launchOptions.refreshRate) + " Hz";
        const bool clicked = menu::button(label);
        const int step = clicked ? 1 : ImGui::IsItemFocused() ? (nav.right ? 1 : 0) - (nav.left ? 1 : 0) : 0;
        if (step == 0) return false;
        setOption(&LaunchOptions::refreshRate, nextRefreshRate(launchOptions.refreshRate, step));
        return true;
    }

    template <typename T>
    static void setOption(T LaunchOptions::*field, T value) {
        changeLaunchOptions([&](LaunchOptions& options) { options.*field = value; });
    }
    static bool toggleOption(const char* label, bool LaunchOptions::*field) {
        bool value = launchOptions.*field;
        if (!menu::toggle(label, value)) return false;
        setOption(field, value);
        return true;
    }

    std::string status_;
    std::string name_;    // as the player types it
    std::string server_;  // likewise
    double previewUntil_ = -1.0;
};

}  // namespace

std::unique_ptr<Mode> makeSettingsMode() {
    return std::make_unique<Settings>();
}
